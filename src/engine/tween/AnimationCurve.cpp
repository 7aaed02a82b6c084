/*
 * Evaluates a curve through keys sorted by time, using cubic Hermite interpolation between the two
 * neighbouring keys and holding the end values outside them.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

namespace rp {

AnimationCurve::AnimationCurve(std::vector<Key> keys) : mKeys(std::move(keys))
{
    std::stable_sort(mKeys.begin(), mKeys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Linear()
{
    return AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}});
}

AnimationCurve AnimationCurve::EaseInOut()
{
    return AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
}

float AnimationCurve::Evaluate(float time) const
{
    if (mKeys.empty()) return 0;
    if (time <= mKeys.front().Time) return mKeys.front().Value;
    if (time >= mKeys.back().Time) return mKeys.back().Value;
    // Finds the first key later than `time`; the early returns above ensure that it exists and has
    // one before it.
    auto next = std::upper_bound(mKeys.begin(), mKeys.end(), time, [](float t, const Key& k) { return t < k.Time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.Time - a.Time;
    if (span <= 0) return b.Value;
    float t = (time - a.Time) / span;
    float t2 = t * t, t3 = t2 * t;
    float h00 = 2 * t3 - 3 * t2 + 1;
    float h10 = t3 - 2 * t2 + t;
    float h01 = -2 * t3 + 3 * t2;
    float h11 = t3 - t2;
    // Tangents are slopes per unit of time, so `span` scales them to the 0..1 range of t.
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

} // namespace rp
