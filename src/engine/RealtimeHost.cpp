/*
 * Runs one World frame per call, then sleeps for what is left of a slot of 1/rate seconds. The
 * World receives the clock, while the host keeps a raw pointer to it for pacing.
 */
#include "engine/RealtimeHost.h"

#include <chrono>
#include <thread>

namespace rp {

namespace {
void SleepFor(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
} // namespace

RealtimeHost::RealtimeHost(std::filesystem::path dataDir, TimeSettings time)
    : RealtimeHost(std::make_unique<RealClock>(), SleepFor, std::move(dataDir), time)
{}

RealtimeHost::RealtimeHost(std::unique_ptr<Clock> clock, Sleeper sleeper, std::filesystem::path dataDir,
                           TimeSettings time)
    : mClock(clock.get()), mSleep(sleeper ? std::move(sleeper) : Sleeper(SleepFor))
{
    WorldOptions options;
    // mClock was read from this pointer before the move empties it.
    options.WorldClock = std::move(clock);
    options.DataDir = std::move(dataDir);
    options.Time = time;
    mWorld = std::make_unique<World>(std::move(options));
}

RealtimeHost::~RealtimeHost() = default;

void RealtimeHost::SetTargetFrameRate(int framesPerSecond)
{
    mFrameRate = framesPerSecond < 0 ? 0 : framesPerSecond;
}

void RealtimeHost::Frame()
{
    // A negative start means no frame has run yet.
    if (mSlotStart < 0) mSlotStart = mClock->Now();
    mWorld->Frame();
    if (mFrameRate <= 0) {
        mSlotStart = mClock->Now();
        return;
    }
    double slotEnd = mSlotStart + 1.0 / mFrameRate;
    double now = mClock->Now();
    if (now < slotEnd) {
        mSleep(slotEnd - now);
        // Starting from the planned end keeps late wake-ups from adding up: at 50 fps a slot from
        // 1.00 ends at 1.02, so waking at 1.021 still leaves the next frame until 1.04.
        mSlotStart = slotEnd;
    } else {
        mSlotStart = now;
    }
}

} // namespace rp
