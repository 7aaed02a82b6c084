#pragma once

#include <chrono>

namespace rp {

// Source of real time for a World. The World turns its readings into frame and fixed-step times.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock was made; never goes backwards.
    virtual double Now() const = 0;
    // Whether Now() follows the machine's time; a stepped clock stands still while the machine
    // waits, so a real-time age cannot be taken off its readings.
    virtual bool FollowsRealTime() const { return true; }
};

// The machine's monotonic clock.
class RealClock : public Clock {
public:
    RealClock() : mStart(std::chrono::steady_clock::now()) {}
    double Now() const override
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - mStart).count();
    }

private:
    std::chrono::steady_clock::time_point mStart;
};

// A clock that moves only when told to; tests and headless runs step it exactly.
class VirtualClock : public Clock {
public:
    double Now() const override { return mNow; }
    bool FollowsRealTime() const override { return false; }
    // Negative amounts are ignored: time never goes backwards.
    void Advance(double seconds)
    {
        if (seconds > 0) mNow += seconds;
    }

private:
    double mNow = 0;
};

} // namespace rp
