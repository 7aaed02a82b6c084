/*
 * Drives a World by hand on a virtual clock. Every stepping method ends in Step, which advances
 * the clock before running the frame, so that frame sees the new time.
 */
#include "engine/HeadlessHost.h"

#include <cmath>

namespace rp {

HeadlessHost::HeadlessHost(std::filesystem::path dataDir, TimeSettings time)
{
    auto clock = std::make_unique<VirtualClock>();
    // Taken before ownership of the clock moves into the options.
    mClock = clock.get();
    WorldOptions options;
    options.WorldClock = std::move(clock);
    options.DataDir = std::move(dataDir);
    options.Time = time;
    mWorld = std::make_unique<World>(std::move(options));
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Step(float seconds)
{
    mClock->Advance(seconds);
    mWorld->Frame();
}

void HeadlessHost::StepFrames(int frames, float dt)
{
    for (int i = 0; i < frames; ++i) Step(dt);
}

void HeadlessHost::RunFor(float seconds, float dt)
{
    if (dt <= 0) return;
    double remaining = seconds;
    // The tolerance stops rounding leftovers from adding a tiny extra frame; 1 second at 0.4 runs
    // 0.4, 0.4 and 0.2.
    while (remaining > 1e-6) {
        double d = std::min<double>(dt, remaining);
        Step(static_cast<float>(d));
        remaining -= static_cast<float>(d);
    }
}

bool HeadlessHost::RunUntil(const std::function<bool()>& done, float timeout, float dt)
{
    if (done()) return true;
    if (dt <= 0) return false;
    // Counted in frames, so float steps that do not add up exactly cannot run one frame over.
    const long frames = std::lround(std::ceil(static_cast<double>(timeout) / dt - 1e-4));
    // A quotient of 2.5 gives 3 frames, while 600.00001 still gives 600.
    for (long i = 0; i < frames; ++i) {
        Step(dt);
        if (done()) return true;
    }
    return false;
}

} // namespace rp
