#include "engine/HeadlessHost.h"

namespace rp {

HeadlessHost::HeadlessHost(std::filesystem::path dataDir, TimeSettings time) {
    auto clock = std::make_unique<VirtualClock>();
    mClock = clock.get();
    WorldOptions options;
    options.WorldClock = std::move(clock);
    options.DataDir = std::move(dataDir);
    options.Time = time;
    mWorld = std::make_unique<World>(std::move(options));
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::Step(float seconds) {
    mClock->Advance(seconds);
    mWorld->Frame();
}

void HeadlessHost::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void HeadlessHost::RunFor(float seconds, float dt) {
    if (dt <= 0) return;
    double remaining = seconds;
    while (remaining > 1e-6) {
        double d = std::min<double>(dt, remaining);
        Step(static_cast<float>(d));
        remaining -= static_cast<float>(d);
    }
}

}  // namespace rp
