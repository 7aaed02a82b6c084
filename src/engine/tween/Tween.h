#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace rp {

class TweenManager;

// One animated change of a value over a duration, driven by the World's frame times.
//
// A tween is made paused and is not killed when it completes, so it can be played forwards and
// backwards again and again (a form's show style, a hop). Its start value is read from the target
// the first time it plays, unless one was given. Playing starts counting on the next frame. It
// ends when killed, when its target is destroyed (then silently: no callback runs, since the
// callbacks usually belong to the target's owner) or when its World ends.
//
//   auto t = Tweens::ScaleTo(node, Vector3::One(), 0.3f);
//   t->SetEase(Ease::OutBack).OnRewind([this] { CloseNow(); });
//   t->PlayForward();   // open
//   t->PlayBackwards(); // close: OnRewind runs when it is back at the start
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;

    virtual ~Tween();
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // Settings; each returns the tween for chaining.
    Tween& SetEase(Ease ease);
    Tween& SetEase(AnimationCurve curve);
    Tween& SetEase(std::function<float(float)> curve);
    // Seconds to wait before moving, each time it plays forwards from its start.
    Tween& SetDelay(float seconds);
    // Killed once it completes forwards (for one-shot tweens such as typing a text).
    Tween& SetAutoKill(bool autoKill);
    // Counts real (unscaled) frame time instead of game time.
    Tween& SetIgnoreTimeScale(bool ignore);
    // Runs when it reaches its end playing forwards, or on Complete().
    Tween& OnComplete(Callback fn);
    // Runs when it is back at its start: played backwards to the start, or Rewind().
    Tween& OnRewind(Callback fn);
    // Runs after every change of the value while playing.
    Tween& OnUpdate(Callback fn);
    // Runs once when it is killed by Kill() or SetAutoKill (not when its target is gone).
    Tween& OnKill(Callback fn);

    // Plays on in the current direction; nothing when it is already at that end.
    void Play();
    void PlayForward();
    void PlayBackwards();
    void Pause();
    void TogglePause();
    // Back to the start (value applied, no OnRewind) and plays forwards, with its delay.
    void Restart();
    // Back to the start and paused; OnRewind runs when it was not at the start already.
    void Rewind();
    // To the end and paused; OnComplete runs when it was not at the end already.
    void Complete();
    // Jumps to `seconds` from the start (clamped), applying the value; no callback.
    void Goto(float seconds, bool andPlay = false);
    // Ends it for good; with `complete`, it first jumps to its end (OnComplete runs).
    void Kill(bool complete = false);

    bool IsActive() const; // not killed and its target alive
    bool IsPlaying() const { return mPlaying && IsActive(); }
    bool IsBackwards() const { return mBackwards; }
    bool IsComplete() const { return mPosition >= 1.f; }
    bool IsAtStart() const { return mPosition <= 0.f; }
    float Duration() const { return mDuration; }
    float Delay() const { return mDelay; }
    // Seconds from the start, and the same as a share of the duration (0..1, not eased).
    float Elapsed() const { return mPosition * mDuration; }
    float Progress() const { return mPosition; }
    // The object whose destruction ends the tween (null when none was given).
    const Object* TargetObject() const { return mTargetObject; }
    // Null once it was killed and dropped, or when its World has ended.
    TweenManager* Manager() const { return mManager; }

protected:
    // `target` is watched: the tween ends when it is destroyed. Null watches nothing.
    Tween(TweenManager* manager, Object* target, float duration);

    // Reads the start value from the target (once, before the first change).
    virtual void Startup() {}
    // Sets the target to the value at `eased` (0 at the start, 1 at the end; may overshoot).
    virtual void Apply(float eased) = 0;
    // Targets reached through more than one object may add their own check.
    virtual bool TargetAlive() const;

private:
    friend class TweenManager;

    // One frame of `seconds` (already scaled or not, as the manager decides).
    void Advance(float seconds);
    void EnsureStarted();
    void ApplyPosition();
    bool CheckAlive();
    void Detach();
    void DropCallbacks();
    void FireComplete();
    void FireRewind();
    float EasedAt(float position) const;
    uint64_t CurrentFrame() const;

    TweenManager* mManager;
    Ref<Object> mTarget;
    const Object* mTargetObject;
    bool mWatchesTarget;
    float mDuration;
    float mDelay = 0;
    float mDelayLeft = 0;
    float mPosition = 0; // 0..1
    uint64_t mPlayFrame = 0;
    Ease mEase = Ease::OutQuad;
    std::function<float(float)> mCurve;
    bool mPlaying = false;
    bool mBackwards = false;
    bool mKilled = false;
    bool mStarted = false;
    bool mAutoKill = false;
    bool mIgnoreTimeScale = false;
    Callback mOnComplete, mOnRewind, mOnUpdate, mOnKill;
};

} // namespace rp
