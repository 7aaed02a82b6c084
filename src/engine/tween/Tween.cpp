/*
 * Moves one position between 0 and 1 and passes its eased value to the subclass through Apply. The
 * manager calls Advance once per frame for a playing tween; the public controls change the same
 * position, direction and delay directly and share ApplyPosition, which reads the start value
 * first if that hasn't happened. Setters and callbacks are user code that may kill, replay or move
 * the tween, so flags are set before they run and state is checked again after them. A killed
 * tween never comes back: the controls that would move it return at once.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/TweenManager.h"

namespace rp {

namespace {
// Callbacks belong to the tween's users; one that throws is logged and the frame goes on. It runs
// from a copy, so the callback may kill or drop the tween that holds it.
void Fire(const Tween::Callback& held, const char* what)
{
    if (!held) return;
    Tween::Callback fn = held;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween ") + what + " callback threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("tween ") + what + " callback threw");
    }
}
} // namespace

Tween::Tween(TweenManager* manager, Object* target, float duration)
    : mManager(manager),
      mTarget(target),
      mTargetObject(target),
      mWatchesTarget(target != nullptr),
      mDuration(std::max(0.f, duration))
{
    // Without a manager nothing would advance it, so it starts out killed and its controls do
    // nothing.
    if (!manager) mKilled = true;
}

Tween::~Tween() = default;

Tween& Tween::SetEase(Ease ease)
{
    mEase = ease;
    // EasedAt prefers mCurve, so an earlier custom curve must go for the named ease to count.
    mCurve = nullptr;
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve)
{
    mCurve = [c = std::move(curve)](float t) { return c.Evaluate(t); };
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve)
{
    mCurve = std::move(curve);
    return *this;
}

Tween& Tween::SetDelay(float seconds)
{
    mDelay = std::max(0.f, seconds);
    // A delay already running, or a tween under way, keeps its countdown; the new value then
    // applies from the next start.
    if (IsAtStart() && !mPlaying) mDelayLeft = mDelay;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill)
{
    mAutoKill = autoKill;
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore)
{
    mIgnoreTimeScale = ignore;
    return *this;
}

Tween& Tween::OnComplete(Callback fn)
{
    mOnComplete = std::move(fn);
    return *this;
}

Tween& Tween::OnRewind(Callback fn)
{
    mOnRewind = std::move(fn);
    return *this;
}

Tween& Tween::OnUpdate(Callback fn)
{
    mOnUpdate = std::move(fn);
    return *this;
}

Tween& Tween::OnKill(Callback fn)
{
    mOnKill = std::move(fn);
    return *this;
}

bool Tween::TargetAlive() const
{
    // A destroyed target and no target both read as null, so the flag from construction tells them
    // apart.
    return !mWatchesTarget || mTarget.Get() != nullptr;
}

bool Tween::IsActive() const
{
    return !mKilled && mManager && TargetAlive();
}

bool Tween::CheckAlive()
{
    if (mKilled) return false;
    if (!mManager || !TargetAlive()) {
        // The target went away: end quietly, its owner's callbacks must not run any more.
        mKilled = true;
        mPlaying = false;
        return false;
    }
    return true;
}

void Tween::Detach()
{
    // The manager is going away while others may still hold this tween, so the pointer must not
    // outlive it.
    mManager = nullptr;
    mKilled = true;
    mPlaying = false;
    DropCallbacks();
}

void Tween::DropCallbacks()
{
    // A callback that holds the tween itself would otherwise keep it alive for ever.
    mOnComplete = nullptr;
    mOnRewind = nullptr;
    mOnUpdate = nullptr;
    mOnKill = nullptr;
}

uint64_t Tween::CurrentFrame() const
{
    return mManager ? mManager->GetWorld().Times().FrameCount : 0;
}

float Tween::EasedAt(float position) const
{
    if (mCurve) return mCurve(position);
    return Easing::Evaluate(mEase, position);
}

void Tween::EnsureStarted()
{
    if (mStarted) return;
    // Set before the call, so a Startup that throws or plays the tween again isn't entered twice.
    mStarted = true;
    Startup();
}

void Tween::ApplyPosition()
{
    EnsureStarted();
    Apply(EasedAt(mPosition));
}

void Tween::Play()
{
    if (!CheckAlive()) return;
    // The start value is therefore read when play begins, before any delay has passed.
    EnsureStarted();
    if (mBackwards ? IsAtStart() : IsComplete()) {
        mPlaying = false;
        return;
    }
    if (!mPlaying) {
        mPlaying = true;
        // The manager skips a tween whose play frame is not older than the current one, so the
        // first movement comes a frame later.
        mPlayFrame = CurrentFrame();
    }
}

void Tween::PlayForward()
{
    if (!CheckAlive()) return;
    if (mBackwards && mPlaying) mPlayFrame = CurrentFrame();
    // Tests the old direction, so it must come before mBackwards is cleared. Turning round midway
    // doesn't wait again.
    if (mBackwards && IsAtStart()) mDelayLeft = mDelay;
    mBackwards = false;
    Play();
}

void Tween::PlayBackwards()
{
    if (!CheckAlive()) return;
    if (!mBackwards && mPlaying) mPlayFrame = CurrentFrame();
    mBackwards = true;
    Play();
}

void Tween::Pause()
{
    mPlaying = false;
}

void Tween::TogglePause()
{
    if (mPlaying)
        Pause();
    else
        Play();
}

void Tween::Restart()
{
    if (!CheckAlive()) return;
    mPosition = 0;
    mBackwards = false;
    mDelayLeft = mDelay;
    // Stopped first so that Play records a new play frame even if it was already running.
    mPlaying = false;
    ApplyPosition();
    if (!CheckAlive()) return;
    Play();
}

void Tween::Rewind()
{
    if (!CheckAlive()) return;
    // A tween that never started doesn't count as being at its start, so its first Rewind runs
    // OnRewind.
    bool wasAtStart = IsAtStart() && mStarted;
    mPlaying = false;
    mPosition = 0;
    mDelayLeft = mDelay;
    ApplyPosition();
    if (!wasAtStart) FireRewind();
}

void Tween::Complete()
{
    if (!CheckAlive()) return;
    bool wasComplete = IsComplete() && mStarted;
    mPlaying = false;
    mPosition = 1;
    ApplyPosition();
    if (!wasComplete) FireComplete();
}

void Tween::Goto(float seconds, bool andPlay)
{
    if (!CheckAlive()) return;
    // With a duration of 2, 0.5 seconds gives 0.25. A zero duration has no middle: anything above
    // 0 is the end.
    mPosition = mDuration > 0 ? std::clamp(seconds / mDuration, 0.f, 1.f) : (seconds > 0 ? 1.f : 0.f);
    mDelayLeft = 0;
    mPlaying = false;
    ApplyPosition();
    if (andPlay) Play();
}

void Tween::Kill(bool complete)
{
    if (mKilled) return;
    if (complete) Complete();
    // Complete may already have killed it, through auto-kill or a callback; OnKill must not run
    // twice.
    if (mKilled) return;
    mKilled = true;
    mPlaying = false;
    if (TargetAlive()) Fire(mOnKill, "kill");
}

void Tween::FireComplete()
{
    Fire(mOnComplete, "complete");
    // OnComplete may have played it again or moved it, and then it must live on.
    if (mAutoKill && IsComplete() && !mPlaying) Kill();
}

void Tween::FireRewind()
{
    Fire(mOnRewind, "rewind");
}

void Tween::Advance(float seconds)
{
    if (seconds <= 0) return;
    if (!mBackwards && mDelayLeft > 0) {
        // The rest of the frame goes into movement: with 0.1 left and a frame of 0.25, the tween
        // moves by 0.15.
        float used = std::min(seconds, mDelayLeft);
        mDelayLeft -= used;
        seconds -= used;
        if (mDelayLeft < 1e-6f) mDelayLeft = 0;
        if (seconds <= 1e-7f) return;
    }
    float step = mDuration > 0 ? seconds / mDuration : 1.f;
    // Frame deltas in float rarely add up to the duration exactly; a hair short counts as there.
    constexpr float kSnap = 1e-5f;
    bool reached;
    if (mBackwards) {
        mPosition -= step;
        reached = mPosition <= kSnap;
        if (reached) mPosition = 0;
    } else {
        mPosition += step;
        reached = mPosition >= 1.f - kSnap;
        if (reached) mPosition = 1;
    }
    // Cleared before any user code runs, so mPlaying being true further down means a callback
    // started it again.
    if (reached) mPlaying = false;
    ApplyPosition();
    if (!CheckAlive()) return;
    Fire(mOnUpdate, "update");
    if (!reached || !CheckAlive() || mPlaying) return;
    if (mBackwards ? !IsAtStart() : !IsComplete()) return; // OnUpdate moved it elsewhere
    // The callbacks may play it again (a hop that turns back) or kill it.
    if (mBackwards) {
        // Re-armed before OnRewind, so playing forwards from that callback waits for the delay
        // again.
        mDelayLeft = mDelay;
        FireRewind();
    } else {
        FireComplete();
    }
}

} // namespace rp
