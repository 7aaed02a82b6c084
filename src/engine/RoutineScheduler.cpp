/*
 * Drives coroutines from start to end: Start takes over a routine's frame, Run resumes its
 * innermost one, Resume asks Ready about the waiting ones and runs those that are due, and Finish
 * destroys the frame. A null Root marks an entry as dead. Finish leaves dead entries in mRoutines
 * and sets mDirty; Sweep erases them only while no pass is active, so indices stay valid during a
 * pass.
 */
#include "engine/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/Component.h"
#include "engine/World.h"

namespace rp {

using detail::RoutineState;

RoutineScheduler::~RoutineScheduler()
{
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner)
{
    if (!routine.Valid()) return {};
    auto s = std::make_shared<RoutineState>();
    s->OwnerWorld = &mWorld;
    s->Owner = owner;
    s->Id = mNextId++;
    auto h = routine.Release();
    h.promise().State = s.get();
    s->Root = h;
    s->Leaf = h;
    // Counted before Run, because the routine may finish inside it and Finish takes the count
    // back.
    if (owner) ++owner->mRoutineCount;
    mRoutines.push_back(s);
    Run(*s);
    return RoutineHandle(s);
}

// The state stays alive during the call: states are only swept between passes.
void RoutineScheduler::Run(RoutineState& s)
{
    s.Kind = RoutineState::WaitKind::None;
    // Frame and time waits compare against this: one begun in frame 10 is due in frame 11 at the
    // earliest, however many passes frame 10 has.
    s.SuspendFrame = mWorld.Times().FrameCount;
    s.Predicate = nullptr;
    s.Op.reset();
    s.Running = true;
    s.Leaf.resume();
    s.Running = false;
    // A stop asked for while the routine was running only set Stopped; its frame can be destroyed
    // now that it has suspended.
    if (s.Finished || s.Stopped) Finish(s);
}

void RoutineScheduler::Finish(RoutineState& s)
{
    if (!s.Root) return;
    if (!s.Finished) s.Stopped = true;
    // Root is emptied before the frame is destroyed, so a destructor in the frame that stops this
    // routine again meets the early return above.
    auto root = std::exchange(s.Root, {});
    s.Leaf = {};
    if (s.Owner) {
        --s.Owner->mRoutineCount;
        s.Owner = nullptr;
    }
    // Destroying the outermost frame destroys the nested ones it waits on.
    root.destroy();
    s.Predicate = nullptr;
    s.Op.reset();
    mDirty = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    auto s = handle.State().lock();
    if (!s || s->OwnerWorld != &mWorld || !s->Root) return;
    s->Stopped = true;
    if (!s->Running) Finish(*s);
}

void RoutineScheduler::StopAllOf(Component* owner)
{
    if (!owner) return;
    for (size_t i = 0; i < mRoutines.size() && owner->mRoutineCount > 0; ++i) {
        // The index and the shared copy stay usable if destroying a frame starts another routine
        // and the vector grows.
        auto s = mRoutines[i];
        if (s->Owner != owner || !s->Root) continue;
        s->Stopped = true;
        if (!s->Running) {
            Finish(*s);
        } else {
            // Finished when it next suspends; it no longer belongs to the owner.
            --owner->mRoutineCount;
            s->Owner = nullptr;
        }
    }
}

void RoutineScheduler::StopAll()
{
    for (size_t i = 0; i < mRoutines.size(); ++i) {
        auto keep = mRoutines[i];
        if (!keep->Root) continue;
        keep->Stopped = true;
        if (!keep->Running) Finish(*keep);
    }
}

bool RoutineScheduler::Ready(const RoutineState& s) const
{
    using K = RoutineState::WaitKind;
    const auto& t = mWorld.Times();
    constexpr double kEps = 1e-6;
    switch (s.Kind) {
        case K::None:
        case K::NextFrame:
            return t.FrameCount > s.SuspendFrame;
        case K::GameTime:
            // The tolerance absorbs rounding: a WakeTime of 2.0 counts as reached at 1.9999995.
            return t.FrameCount > s.SuspendFrame && t.Time + kEps >= s.WakeTime;
        case K::RealTime:
            return t.FrameCount > s.SuspendFrame && mWorld.GetClock().Now() + kEps >= s.WakeTime;
        case K::Predicate:
            return !s.Predicate || s.Predicate();
        case K::Async:
            return !s.Op || s.Op->Done;
    }
    return true;
}

void RoutineScheduler::Resume()
{
    if (mPassDepth == 0 && mDirty) Sweep();
    ++mPassDepth;
    // Routines started during the pass already ran up to their first wait; they wait for the next.
    const size_t n = mRoutines.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* s = mRoutines[i].get();
        // A pass begun from inside a routine must not resume that same routine, which is still on
        // the stack.
        if (!s->Root || s->Running) continue;
        bool ready = false;
        try {
            ready = Ready(*s);
        } catch (...) {
            // A wait condition that throws ends its routine, as a throw inside the routine does.
            detail::RoutineFailed(s, std::current_exception());
            Finish(*s);
            continue;
        }
        if (ready) Run(*s);
    }
    --mPassDepth;
    if (mPassDepth == 0 && mDirty) Sweep();
}

void RoutineScheduler::Sweep()
{
    std::erase_if(mRoutines, [](const std::shared_ptr<RoutineState>& s) { return !s->Root; });
    mDirty = false;
}

size_t RoutineScheduler::Count() const
{
    return static_cast<size_t>(std::count_if(
        mRoutines.begin(), mRoutines.end(), [](const std::shared_ptr<RoutineState>& s) { return s->Root != nullptr; }));
}

} // namespace rp
