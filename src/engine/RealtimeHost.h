#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Clock.h"
#include "engine/World.h"

namespace rp {

// A World on the machine's clock, for the app with a window: Frame() runs one frame and then waits
// out the rest of the frame's time slot, so the loop keeps the target rate without drifting. A
// frame that overran its slot is not made up for: the next slot starts when it ends.
class RealtimeHost {
public:
    using Sleeper = std::function<void(double seconds)>;

    explicit RealtimeHost(std::filesystem::path dataDir = {}, TimeSettings time = {});
    // Another clock and way of waiting (tests pace a VirtualClock).
    RealtimeHost(std::unique_ptr<Clock> clock, Sleeper sleeper, std::filesystem::path dataDir = {},
                 TimeSettings time = {});
    ~RealtimeHost();

    World& GetWorld() { return *mWorld; }

    // 60 unless set; 0 runs frames back to back (when presenting waits for the display).
    void SetTargetFrameRate(int framesPerSecond);
    int TargetFrameRate() const { return mFrameRate; }

    void Frame();

private:
    Clock* mClock;
    Sleeper mSleep;
    std::unique_ptr<World> mWorld;
    int mFrameRate = 60;
    double mSlotStart = -1;
};

} // namespace rp
