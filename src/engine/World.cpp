/*
 * Drives a scene frame by frame: it measures time, then runs the starts, fixed steps, updates,
 * tweens, routines, destroys and end-of-frame hooks in a set order. Starts and destroys asked for
 * by callbacks go into pending lists, which are swapped into batch lists before they run, so new
 * requests do not touch the list being walked. gCurrent tells static callers such as Time which
 * World they are in; Frame and Shutdown set it for their own length.
 */
#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/tween/TweenManager.h"

namespace rp {

namespace {
// Worlds alive, oldest first; the current one is used by Node::Create and Time.
std::vector<World*> gWorlds;
World* gCurrent = nullptr;

// Makes a World current for the duration of one of its own passes.
class CurrentScope {
public:
    explicit CurrentScope(World* w) : mSaved(gCurrent) { gCurrent = w; }
    ~CurrentScope()
    {
        // The saved World may have been destroyed during the pass, so it is only compared by
        // address with the living ones and not dereferenced.
        if (std::find(gWorlds.begin(), gWorlds.end(), mSaved) != gWorlds.end()) gCurrent = mSaved;
    }

private:
    World* mSaved;
};
} // namespace

World::World() : World(WorldOptions{}) {}

World::World(WorldOptions options)
    : mClock(options.WorldClock ? std::move(options.WorldClock) : std::make_unique<RealClock>()),
      mSettings(options.Time),
      mAssets(std::move(options.DataDir)),
      mRegistry(&ComponentRegistry::Shared()),
      mTweens(std::make_unique<TweenManager>(*this)),
      mScenes(std::make_unique<SceneManager>(*this))
{
    mSceneRoot.reset(new Node("", this));
    mLastClock = mClock->Now();
    mTime.Realtime = mLastClock;
    gWorlds.push_back(this);
    gCurrent = this;
}

World::~World()
{
    {
        // The inner block ends this scope while the World is still listed. Only then is it
        // unlisted, and the newest remaining World takes over if this one was current.
        CurrentScope scope(this);
        Shutdown();
        mRoutines.StopAll();
        mSceneRoot.reset();
    }
    std::erase(gWorlds, this);
    if (gCurrent == this) gCurrent = gWorlds.empty() ? nullptr : gWorlds.back();
}

World* World::Current()
{
    return gCurrent;
}

void World::MakeCurrent()
{
    gCurrent = this;
}

const std::vector<Node*>& World::Roots() const
{
    return mSceneRoot->Children();
}

Node* World::Find(std::string_view path) const
{
    return path.empty() ? nullptr : mSceneRoot->Find(path);
}

void World::Shutdown()
{
    if (mShuttingDown) return;
    // Makes QueueDestroy act at once, and turns a nested Shutdown from a callback into a no-op.
    mShuttingDown = true;
    CurrentScope scope(this);
    // Roots created by OnDestroy callbacks are taken down too, a bounded number of times.
    for (int round = 0; round < 8 && !mSceneRoot->Children().empty(); ++round) {
        // Destroying a root changes Children(), so the walk uses a copy, held as Refs because a
        // callback may already have destroyed a later root.
        std::vector<Ref<Node>> roots;
        for (Node* n : mSceneRoot->Children()) roots.emplace_back(n);
        for (auto& r : roots)
            if (Node* n = r.Get()) Node::DestroyImmediate(n);
    }
    mRoutines.StopAll();
    mTweens->KillAll();
    mPendingDestroys.clear();
    mPendingStarts.clear();
    mShuttingDown = false;
}

void World::AdvanceTime()
{
    double now = mClock->Now();
    double raw = std::max(0.0, now - mLastClock);
    // The full reading is stored, so time above the cap is dropped rather than carried over. A 2 s
    // pause with the default cap and TimeScale 0.5 adds about 0.333 to UnscaledTime and 0.167 to
    // Time, while Realtime moves the whole 2 s.
    mLastClock = now;
    double capped = std::min(raw, static_cast<double>(mSettings.MaximumDeltaTime));
    double scale = std::max(0.f, mSettings.TimeScale);
    mTime.UnscaledDeltaTime = capped;
    mTime.UnscaledTime += capped;
    mTime.DeltaTime = capped * scale;
    mTime.Time += mTime.DeltaTime;
    mTime.Realtime = now;
    ++mTime.FrameCount;
}

void World::Frame()
{
    CurrentScope scope(this);
    AdvanceTime();
    mAssets.Pump(mTime.FrameCount);

    // Pending Starts run before the fixed steps too, so a component in the fixed list never starts
    // ahead of components created before it.
    RunPendingStarts();
    const double fixed = mSettings.FixedDeltaTime;
    if (fixed > 0) {
        constexpr double kEps = 1e-7;
        // FixedTime trails Time, and the remainder waits for a later frame: going from 0 to 0.05
        // with 0.02 steps runs at 0.02 and 0.04 and leaves 0.01. The tolerance keeps rounding from
        // delaying a step that is due.
        while (mTime.FixedTime + fixed <= mTime.Time + kEps) {
            mTime.FixedTime += fixed;
            ++mTime.FixedStepCount;
            mTime.InFixedStep = true;
            mFixedList.Run();
            mTime.InFixedStep = false;
        }
    }

    RunPendingStarts();
    mUpdateList.Run();
    mTweens->Update(static_cast<float>(mTime.DeltaTime), static_cast<float>(mTime.UnscaledDeltaTime), mTime.FrameCount);
    mRoutines.Resume();
    RunDestroys();
    mInHooks = true;
    for (size_t i = 0; i < mEndHooks.size(); ++i)
        if (mEndHooks[i].second) {
            // A hook that throws a std::exception is logged, and the ones after it still run.
            try {
                mEndHooks[i].second();
            } catch (const std::exception& e) {
                Log::Error(std::string("end-of-frame hook threw: ") + e.what());
            }
        }
    mInHooks = false;
    std::erase_if(mEndHooks, [](auto& h) { return !h.second; });
}

void World::QueueStart(Component* c)
{
    c->mStartQueued = true;
    c->mStartInBatch = false;
    c->mStartSlot = static_cast<int32_t>(mPendingStarts.size());
    mPendingStarts.push_back(c);
}

void World::ForgetComponent(Component* c)
{
    if (!c->mStartQueued) return;
    c->mStartQueued = false;
    auto& list = c->mStartInBatch ? mStartBatch : mPendingStarts;
    auto slot = static_cast<size_t>(c->mStartSlot);
    // Blanked rather than erased, so the stored slots of the other components stay right and a
    // running batch keeps its indices.
    if (c->mStartSlot >= 0 && slot < list.size() && list[slot] == c) list[slot] = nullptr;
    c->mStartSlot = -1;
}

void World::RunPendingStarts()
{
    for (int round = 0; round < 64 && !mPendingStarts.empty(); ++round) {
        mStartBatch.swap(mPendingStarts);
        std::erase(mStartBatch, nullptr);
        std::sort(mStartBatch.begin(), mStartBatch.end(),
                  [](Component* a, Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        // Sorting by instance id moved the entries, so the slots are written again: ids 7, 5, 6
        // become 5, 6, 7 in slots 0, 1, 2.
        for (size_t i = 0; i < mStartBatch.size(); ++i) {
            mStartBatch[i]->mStartInBatch = true;
            mStartBatch[i]->mStartSlot = static_cast<int32_t>(i);
        }
        for (size_t i = 0; i < mStartBatch.size(); ++i) {
            Component* c = mStartBatch[i];
            if (!c) continue;
            c->mStartQueued = false;
            // A component that is inactive by now leaves the queue unstarted; with mStartQueued
            // cleared and mStarted still false, it can be queued again.
            if (c->mStarted || !c->mActiveState) continue;
            c->mStarted = true;
            c->RunHook(Component::Hook::Start);
        }
        mStartBatch.clear();
    }
}

void World::QueueDestroy(Object* object)
{
    if (mShuttingDown) {
        Node::DestroyImmediate(object);
        return;
    }
    if (object->mDestroyPending) return;
    object->mDestroyPending = true;
    mPendingDestroys.emplace_back(object);
}

void World::RunDestroys()
{
    // Destroys asked for by OnDestroy callbacks run in the same frame, a bounded number of rounds.
    for (int round = 0; round < 8 && !mPendingDestroys.empty(); ++round) {
        // What is still pending after the last round waits for the next frame.
        mDestroyBatch.swap(mPendingDestroys);
        for (auto& ref : mDestroyBatch)
            if (Object* o = ref.Get()) Node::DestroyImmediate(o);
        mDestroyBatch.clear();
    }
}

int World::AddEndOfFrameHook(std::function<void()> hook)
{
    int id = mNextHookId++;
    mEndHooks.emplace_back(id, std::move(hook));
    return id;
}

void World::RemoveEndOfFrameHook(int id)
{
    // While the hooks run, a removed one is only blanked; the list is tidied after the pass.
    for (auto& h : mEndHooks)
        if (h.first == id) h.second = nullptr;
    if (!mInHooks) std::erase_if(mEndHooks, [](auto& h) { return !h.second; });
}

} // namespace rp
