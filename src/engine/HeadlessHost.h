#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "engine/Clock.h"
#include "engine/World.h"

namespace rp {

// A World on a VirtualClock, stepped by hand: what tests and `--headless` runs use. The World is
// current while the host lives.
class HeadlessHost {
public:
    explicit HeadlessHost(std::filesystem::path dataDir = {}, TimeSettings time = {});
    ~HeadlessHost();

    World& GetWorld() { return *mWorld; }
    VirtualClock& Clock() { return *mClock; }

    // One frame of exactly `seconds`.
    void Step(float seconds);
    void StepFrames(int frames, float dt = 1.f / 60.f);
    // Frames of `dt` until `seconds` have passed; the last one is shorter when they do not divide.
    void RunFor(float seconds, float dt = 1.f / 60.f);
    // Frames of `dt` until `done` holds (checked before the first frame and after each one) or
    // `timeout` seconds have passed; true when it held.
    bool RunUntil(const std::function<bool()>& done, float timeout = 10.f, float dt = 1.f / 60.f);

private:
    VirtualClock* mClock;
    std::unique_ptr<World> mWorld;
};

} // namespace rp
