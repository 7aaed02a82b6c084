#pragma once

#include <vector>

namespace rp {

// A curve through keys with in and out tangents, evaluated piecewise as cubic Hermite segments
// (the form animation editors save). Used as an ease: Evaluate(0..1). Before the first key and
// after the last the curve holds the end value.
class AnimationCurve {
public:
    struct Key {
        float Time = 0;
        float Value = 0;
        float InTangent = 0;
        float OutTangent = 0;
    };

    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Key> keys);
    // (0, 0) to (1, 1) with tangent 1 on both inner sides: a straight ramp.
    static AnimationCurve Linear();
    // (0, 0) to (1, 1) with flat tangents: slow in, slow out.
    static AnimationCurve EaseInOut();

    float Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return mKeys; }
    bool Empty() const { return mKeys.empty(); }

private:
    std::vector<Key> mKeys;
};

} // namespace rp
