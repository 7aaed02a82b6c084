#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Routine.h"

namespace rp {

class World;
class Component;

// Runs the World's routines: each frame, after the Update pass, every routine whose wait is over
// is resumed, in the order the routines were started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : mWorld(world) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine synchronously up to its first suspension. A routine that finishes at once
    // still gets a handle (not running).
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(const RoutineHandle& handle);
    void StopAllOf(Component* owner);
    void StopAll();
    // One resume pass.
    void Resume();
    size_t Count() const;

private:
    void Run(detail::RoutineState& s);
    void Finish(detail::RoutineState& s);
    bool Ready(const detail::RoutineState& s) const;
    void Sweep();

    World& mWorld;
    std::vector<std::shared_ptr<detail::RoutineState>> mRoutines; // start order
    uint64_t mNextId = 1;
    int mPassDepth = 0;
    bool mDirty = false;
};

} // namespace rp
