/*
 * Ties a component to its world: membership of the per-frame and fixed-step lists, the routines it
 * owns, and the guarded calls of its hooks. Most operations need mWorld, and without it they log
 * an error or do nothing.
 */
#include "engine/Component.h"

#include <exception>
#include <typeinfo>

#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp {

int Component::NextCastSlot()
{
    // One counter serves the whole process, so each call gets a number not given out before.
    static int next = 0;
    return next++;
}

Component::~Component()
{
    // The world's lists refer to the component by pointer, so it must be taken out of them before
    // its memory goes.
    if (mWorld) {
        mWorld->UpdateList().Leave(this);
        mWorld->FixedList().Leave(this);
        mWorld->ForgetComponent(this);
        if (mRoutineCount > 0) mWorld->Routines().StopAllOf(this);
    }
}

void Component::SetEnabled(bool enabled)
{
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    // Without a node only the flag changes.
    if (mNode) Node::RefreshComponent(*this);
}

void Component::JoinFrameList()
{
    if (mWorld)
        mWorld->UpdateList().Join(this);
    else
        Log::Error("JoinFrameList: the component is not on a node");
}

void Component::LeaveFrameList()
{
    if (mWorld) mWorld->UpdateList().Leave(this);
}

void Component::JoinFixedList()
{
    if (mWorld)
        mWorld->FixedList().Join(this);
    else
        Log::Error("JoinFixedList: the component is not on a node");
}

void Component::LeaveFixedList()
{
    if (mWorld) mWorld->FixedList().Leave(this);
}

// When refused, the routine is dropped unstarted and the caller gets an empty handle.
RoutineHandle Component::StartRoutine(Routine routine)
{
    if (!mWorld || !mNode || !mNode->ActiveInHierarchy() || IsDestroyed()) {
        Log::Error("StartRoutine: the node " + (mNode ? "'" + mNode->Path() + "'" : std::string("(none)")) +
                   " is not active, so the routine does not run");
        return {};
    }
    return mWorld->Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(const RoutineHandle& handle)
{
    auto s = handle.State().lock();
    // The lock fails once the routine's state is gone, and the owner test keeps a component from
    // stopping another's routine.
    if (s && s->Owner == this && mWorld) mWorld->Routines().Stop(handle);
}

void Component::StopAllRoutines()
{
    if (mWorld && mRoutineCount > 0) mWorld->Routines().StopAllOf(this);
}

namespace {
const char* HookName(int hook)
{
    // Indexed by the numeric value of Hook, so the order must match that enum.
    static const char* const kNames[] = {"Awake",       "OnEnable",  "Start",    "Update",
                                         "FixedUpdate", "OnDisable", "OnDestroy"};
    return kNames[hook];
}
} // namespace

// A hook that throws is logged and does not disturb the caller. Each successful case returns
// directly, so the code after the first try runs only on failure.
void Component::RunHook(Hook hook) noexcept
{
    std::string what;
    try {
        switch (hook) {
            case Hook::Awake:
                Awake();
                return;
            case Hook::OnEnable:
                OnEnable();
                return;
            case Hook::Start:
                Start();
                return;
            case Hook::Update:
                Update();
                return;
            case Hook::FixedUpdate:
                FixedUpdate();
                return;
            case Hook::OnDisable:
                OnDisable();
                return;
            case Hook::OnDestroy:
                OnDestroy();
                return;
        }
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
        what = "unknown exception";
    }
    // Building or logging the message may throw as well, and an exception leaving a noexcept
    // function would end the program.
    try {
        std::string type = detail::DemangledName(typeid(*this).name());
        std::string where = mNode ? " on '" + mNode->Path() + "'" : std::string();
        Log::Error(type + where + ": " + HookName(static_cast<int>(hook)) + " threw: " + what);
    } catch (...) {}
}

} // namespace rp
