#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/AssetStore.h"
#include "engine/Clock.h"
#include "engine/ComponentRegistry.h"
#include "engine/FrameList.h"
#include "engine/Ref.h"
#include "engine/RoutineScheduler.h"
#include "engine/TimeSettings.h"

namespace rp {

class Node;
class Component;
class Object;
class TweenManager;
class SceneManager;

struct WorldOptions {
    std::unique_ptr<Clock> WorldClock; // a RealClock when null
    std::filesystem::path DataDir;     // read-only data folder of the AssetStore
    TimeSettings Time;
};

// Everything one running scene has: the scene roots, the frame lists, the routines, the clock, the
// asset store and the component registry. Making a World makes it current; destroying it shuts it
// down and makes the previous one current again, so tests can build one per test.
//
// World::Frame() runs, in this order:
//   1. advance the clock (frame delta capped at TimeSettings::MaximumDeltaTime, then scaled)
//   2. complete the asset reads queued in earlier frames
//   3. Start of pending components, in creation order
//   4. catch-up fixed steps of FixedDeltaTime up to the new game time, each running the fixed list,
//      then Start of components that became pending during them
//   5. the frame list (Update)
//   6. tweens, in the order they were made
//   7. routines whose waits are over, in start order
//   8. deferred destroys, in the order they were asked for
//   9. end-of-frame hooks (layout, rendering), in the order they were added
class World {
public:
    World();
    explicit World(WorldOptions options);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    void Frame();
    // Destroys every scene root, first to last; within a subtree the parent's callbacks run before
    // its children's (OnDisable then OnDestroy per component), then the memory is freed. Stops all
    // routines and kills all tweens. The World stays usable afterwards.
    void Shutdown();

    // Scene roots in order.
    const std::vector<Node*>& Roots() const;
    // "Root/Child/..." starting with a root's name.
    Node* Find(std::string_view path) const;

    Clock& GetClock() { return *mClock; }
    AssetStore& Assets() { return mAssets; }
    ComponentRegistry& Registry() { return mRegistry; }
    RoutineScheduler& Routines() { return mRoutines; }
    FrameList& UpdateList() { return mUpdateList; }
    FrameList& FixedList() { return mFixedList; }
    TweenManager& Tweens() { return *mTweens; }
    SceneManager& Scenes() { return *mScenes; }

    TimeSettings& Settings() { return mSettings; }
    const FrameTime& Times() const { return mTime; }

    // A routine owned by no component; it ends with the World or when stopped.
    RoutineHandle StartRoutine(Routine routine) { return mRoutines.Start(std::move(routine), nullptr); }

    // Runs after the deferred destroys of every frame (the UI's layout and rendering hook in here).
    int AddEndOfFrameHook(std::function<void()> hook);
    void RemoveEndOfFrameHook(int id);

    // Used by Node and Component.
    void QueueDestroy(Object* object);
    void QueueStart(Component* component);
    void ForgetComponent(Component* component);

private:
    friend class Node;
    void RunPendingStarts();
    void RunDestroys();
    void AdvanceTime();

    std::unique_ptr<Clock> mClock;
    TimeSettings mSettings;
    FrameTime mTime;
    double mLastClock = 0;
    double mFixedAccumulator = 0;

    AssetStore mAssets;
    ComponentRegistry mRegistry;
    FrameList mUpdateList{FrameList::Kind::Frame};
    FrameList mFixedList{FrameList::Kind::Fixed};
    RoutineScheduler mRoutines{*this};
    std::unique_ptr<TweenManager> mTweens;
    std::unique_ptr<SceneManager> mScenes;

    std::unique_ptr<Node> mSceneRoot; // hidden parent of the scene roots
    std::vector<Component*> mPendingStarts;
    std::vector<Component*> mStartBatch;
    std::vector<Ref<Object>> mPendingDestroys;
    std::vector<Ref<Object>> mDestroyBatch;
    std::vector<std::pair<int, std::function<void()>>> mEndHooks;
    int mNextHookId = 1;

    World* mPrevious = nullptr;
    bool mShuttingDown = false;
    bool mInHooks = false;
};

} // namespace rp
