#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/Math.h"
#include "engine/tween/Tween.h"

namespace rp {

namespace detail {
template<class V>
V TweenLerp(const V& a, const V& b, float t)
{
    if constexpr (std::is_same_v<V, Color>)
        return Color::Lerp(a, b, t);
    else
        return a + (b - a) * t; // unclamped, so Back and Elastic can overshoot
}
} // namespace detail

// Tweens one value of type V (float, Vector2, Vector3, Color) through a getter and a setter,
// from the value the getter gives when it first plays (or the one set by SetFrom) to the end
// value. The getter and setter are only called while the target lives.
template<class V>
class ValueTween : public Tween {
public:
    using Getter = std::function<V()>;
    using Setter = std::function<void(const V&)>;

    ValueTween(TweenManager* manager, Object* target, Getter get, Setter set, V to, float duration)
        : Tween(manager, target, duration), mGet(std::move(get)), mSet(std::move(set)), mTo(to), mFrom(to)
    {}

    // Starts from `from` instead of the target's value (applied when it first plays).
    ValueTween& SetFrom(V from)
    {
        mFrom = from;
        mHasFrom = true;
        return *this;
    }
    // A new end value; the next change moves towards it.
    ValueTween& SetTo(V to)
    {
        mTo = to;
        return *this;
    }
    const V& From() const { return mFrom; }
    const V& To() const { return mTo; }

protected:
    void Startup() override
    {
        if (!mHasFrom && mGet) mFrom = mGet();
    }
    void Apply(float eased) override
    {
        if (mSet) mSet(detail::TweenLerp(mFrom, mTo, eased));
    }

private:
    Getter mGet;
    Setter mSet;
    V mTo;
    V mFrom;
    bool mHasFrom = false;
};

} // namespace rp
