/*
 * Supplies the awaiters with the World's frame count and times, and decides what runs when a
 * routine ends or throws.
 */
#include "engine/Routine.h"

#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"

namespace rp {

namespace detail {

RoutineState::~RoutineState()
{
    // Destroying the outermost frame also destroys nested ones, through the NestedAwaiter held in
    // each waiting parent.
    if (Root) Root.destroy();
}

uint64_t RoutineFrame(const RoutineState& s)
{
    return s.OwnerWorld ? s.OwnerWorld->Times().FrameCount : 0;
}

double RoutineGameTime(const RoutineState& s)
{
    return s.OwnerWorld ? s.OwnerWorld->Times().Time : 0.0;
}

double RoutineRealTime(const RoutineState& s)
{
    return s.OwnerWorld ? s.OwnerWorld->GetClock().Now() : 0.0;
}

void RoutineFailed(RoutineState* s, std::exception_ptr e)
{
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {}
    Log::Error("routine stopped by an exception: " + what);
    // Stopped keeps FinalAwaiter from resuming the parent, so a throwing nested routine ends the
    // whole chain.
    if (s) s->Stopped = true;
}

} // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept
{
    auto& p = h.promise();
    auto* s = p.State;
    if (p.Continuation && s && !s->Stopped) {
        // Leaf must leave this routine before the parent resumes, because the parent's awaiter
        // then destroys this frame.
        s->Leaf = p.Continuation;
        return p.Continuation;
    }
    if (s && !p.Continuation) s->Finished = true;
    return std::noop_coroutine();
}

} // namespace rp
