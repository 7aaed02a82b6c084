#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/Routine.h"

namespace rp {

class Node;
class World;

// A behaviour attached to a Node. The engine calls the hooks in this order:
//   Awake      once, when the node is first active in the hierarchy (inside AddComponent for an
//              active node; for a template, after the whole tree is built and its fields are set)
//   OnEnable   after Awake, and whenever it becomes enabled and active again
//   Start      once, in the first frame it is active, before its first Update/FixedUpdate;
//              pending Starts of a frame run in creation order
//   FixedUpdate each fixed step, only after JoinFixedList()
//   Update     each frame, only after JoinFrameList()
//   OnDisable  when it stops being enabled and active (also just before OnDestroy)
//   OnDestroy  once, when it is destroyed, if Awake ran
// Update and FixedUpdate skip a component whose node is inactive or that is disabled. An exception
// thrown by a hook is logged (with the component type and node path) and does not stop the frame.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return mNode; }
    World* GetWorld() const { return mWorld; }

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled and its node active in the hierarchy.
    bool IsActiveAndEnabled() const { return mActiveState; }
    bool Awoken() const { return mAwoken; }
    bool Started() const { return mStarted; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Membership of the World's per-frame and per-fixed-step lists. Joining twice is one
    // membership. A component that joins during a pass is reached in that pass; one that
    // leaves is not called again.
    void JoinFrameList();
    void LeaveFrameList();
    bool InFrameList() const { return mFrameSlot >= 0; }
    void JoinFixedList();
    void LeaveFixedList();
    bool InFixedList() const { return mFixedSlot >= 0; }

    // Routines run on the frame loop and end with this component: they stop when it is destroyed
    // and when its node becomes inactive (not when it is merely disabled). Starting one on an
    // inactive component logs an error and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // The component as T (a class or interface it may implement) or null, as dynamic_cast says:
    // worked out once per component for the few types asked of every component every frame (the
    // UI's walks), where a failing dynamic_cast, comparing type names, cost most of a frame.
    template<class T>
    T* As()
    {
        static const int slot = NextCastSlot();
        if (slot >= kCastSlots) return dynamic_cast<T*>(this);
        const uint16_t bit = uint16_t(1u << slot);
        if (!(mCastsKnown & bit)) {
            mCasts[slot] = dynamic_cast<T*>(this);
            mCastsKnown |= bit;
        }
        return static_cast<T*>(mCasts[slot]);
    }

private:
    friend class Node;
    friend class World;
    friend class FrameList;
    friend class RoutineScheduler;

    enum class Hook : uint8_t { Awake, OnEnable, Start, Update, FixedUpdate, OnDisable, OnDestroy };
    // Calls one hook; an exception it throws is logged with the component and its node, and the
    // frame goes on, so one faulty component cannot take the loop down.
    void RunHook(Hook hook) noexcept;

    static constexpr int kCastSlots = 10;
    static int NextCastSlot();
    void* mCasts[kCastSlots] = {};
    uint16_t mCastsKnown = 0;

    Node* mNode = nullptr;
    World* mWorld = nullptr;
    bool mEnabled = true;
    bool mActiveState = false;
    bool mAwoken = false;
    bool mStarted = false;
    bool mStartQueued = false;
    bool mStartInBatch = false; // queued in the batch being started, not the pending list
    int32_t mStartSlot = -1;    // index in that list, so forgetting it costs nothing
    bool mDestroyCalled = false;
    int32_t mFrameSlot = -1;
    int32_t mFixedSlot = -1;
    int32_t mRoutineCount = 0;
};

} // namespace rp
