/*
 * Owns the tweens and steps them once per frame. Killing just marks a tween; Sweep later removes
 * the marked ones and cuts their link to the manager. During Update the sweep is held back,
 * because callbacks may add or kill tweens while the loop is using indices.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/tween/Tween.h"

namespace rp {

TweenManager::~TweenManager()
{
    for (auto& t : mTweens) t->Detach();
}

void TweenManager::Add(std::shared_ptr<Tween> tween)
{
    if (tween) mTweens.push_back(std::move(tween));
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime, uint64_t frame)
{
    ++mPassDepth;
    // Tweens made during the pass are appended and wait for the next frame.
    const size_t n = mTweens.size();
    for (size_t i = 0; i < n; ++i) {
        // Indexed access, since a callback that adds a tween can reallocate the vector.
        std::shared_ptr<Tween> t = mTweens[i]; // kept alive while its callbacks run
        if (t->mKilled || !t->CheckAlive()) continue;
        if (!t->mPlaying || t->mPlayFrame >= frame) continue;
        try {
            t->Advance(t->mIgnoreTimeScale ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            // A getter or setter that throws ends its own tween, not the frame.
            Log::Error(std::string("tween stopped: its value could not be set: ") + e.what());
            // Set directly instead of through Kill, so OnKill doesn't run.
            t->mKilled = true;
            t->mPlaying = false;
        }
    }
    --mPassDepth;
    Sweep();
}

size_t TweenManager::KillTweensOf(const Object* target)
{
    if (!target) return 0;
    size_t n = 0;
    // The size is read again each round, so tweens added by an OnKill callback are visited too.
    for (size_t i = 0; i < mTweens.size(); ++i) {
        std::shared_ptr<Tween> t = mTweens[i];
        if (!t->mKilled && t->mTargetObject == target) {
            t->Kill();
            ++n;
        }
    }
    Sweep();
    return n;
}

void TweenManager::KillAll()
{
    for (size_t i = 0; i < mTweens.size(); ++i) {
        std::shared_ptr<Tween> t = mTweens[i];
        if (!t->mKilled) t->Kill();
    }
    Sweep();
}

void TweenManager::Sweep()
{
    // Inside a pass, removal would shift the entries under Update's index; Update sweeps when it
    // ends.
    if (mPassDepth > 0) return;
    std::erase_if(mTweens, [](const std::shared_ptr<Tween>& t) {
        if (!t->mKilled) return false;
        t->mManager = nullptr;
        t->DropCallbacks();
        return true;
    });
}

size_t TweenManager::Count() const
{
    return static_cast<size_t>(
        std::count_if(mTweens.begin(), mTweens.end(), [](const auto& t) { return t->IsActive(); }));
}

size_t TweenManager::PlayingCount() const
{
    return static_cast<size_t>(
        std::count_if(mTweens.begin(), mTweens.end(), [](const auto& t) { return t->IsPlaying(); }));
}

} // namespace rp
