/*
 * Compares the easing curves and the keyframe curve with values worked out by hand. A table gives
 * single points inside the curves, a loop checks the ends, clamping and names of the whole
 * enumeration, and the last test covers interpolation between keys. Nothing here needs a host or
 * world, as the calls depend on their arguments alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

namespace rp::test {
namespace {

// InOutQuad shows how a row is worked out: at 0.25 the first half gives 2 * 0.25^2 = 0.125, and at
// 0.75 the mirrored half gives 1 - 2 * 0.25^2 = 0.875.
struct EaseCase {
    Ease Curve;
    float T;
    float Expected;
};

// Reference values of the standard formulas.
const EaseCase kPoints[] = {
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InQuart, 0.5f, 0.0625f},
    {Ease::OutQuint, 0.5f, 1 - 0.03125f},
    {Ease::InSine, 0.5f, 1 - std::cos(0.25f * 3.14159265f)},
    {Ease::OutSine, 0.5f, std::sin(0.25f * 3.14159265f)},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InExpo, 0.5f, std::pow(2.f, -5.f)},
    {Ease::OutExpo, 0.5f, 1 - std::pow(2.f, -5.f)},
    {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
    {Ease::OutBounce, 1 / 2.75f, 1.f},
    {Ease::OutBounce, 0.5f, 7.5625f * (0.5f - 1.5f / 2.75f) * (0.5f - 1.5f / 2.75f) + 0.75f},
    {Ease::InBack, 0.5f, 0.125f * (2.70158f - 1.70158f * 2)}, // t^2((s+1)t - s)
    {Ease::InOutElastic, 0.5f, 0.5f},
};

class EasePoints : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EasePoints, MatchTheFormula)
{
    // The tolerance leaves room for float error in the sines, roots and powers.
    EXPECT_NEAR(Easing::Evaluate(GetParam().Curve, GetParam().T), GetParam().Expected, 2e-5)
        << Easing::Name(GetParam().Curve) << " at " << GetParam().T;
}

INSTANTIATE_TEST_SUITE_P(Engine, EasePoints, ::testing::ValuesIn(kPoints), [](const auto& info) {
    // Some curves have more than one row, and test names must be unique, so the index is added.
    return std::string(Easing::Name(info.param.Curve)) + "_" + std::to_string(info.index);
});

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndHasAName)
{
    // Relies on the enumerators running from 0 without gaps and InOutBounce being last; a curve
    // added after it would not be visited.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(Easing::Name(e));
        // The ends are compared exactly. The plain InExpo formula gives 2^-10 at 0, not 0, so the
        // ends need their own handling. Input outside 0 to 1 is clamped to them.
        EXPECT_EQ(Easing::Evaluate(e, 0), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 1), 1.f);
        EXPECT_EQ(Easing::Evaluate(e, -2), 0.f);
        EXPECT_EQ(Easing::Evaluate(e, 3), 1.f);
        // The round trip works only if no two curves share a name.
        auto back = Easing::FromName(Easing::Name(e));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, e);
    }
    EXPECT_FALSE(Easing::FromName("OutWobble"));
    EXPECT_LT(Easing::Evaluate(Ease::InBack, 0.2f), 0.f) << "Back pulls back first";
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.8f), 1.f) << "and overshoots at the end";
}

TEST(AnimationCurve, HermiteSegments)
{
    AnimationCurve ramp = AnimationCurve::Linear();
    for (float t : {0.f, 0.1f, 0.5f, 0.9f, 1.f}) EXPECT_NEAR(ramp.Evaluate(t), t, 1e-6);
    AnimationCurve smooth = AnimationCurve::EaseInOut();
    EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5f, 1e-6);
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6); // 3t^2 - 2t^3
    // Keys out of order are sorted; outside the keys the end values hold.
    AnimationCurve bump({{1, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 2, 0, 0}});
    EXPECT_NEAR(bump.Evaluate(0.5f), 2, 1e-6);
    // With flat tangents the midpoint between two keys is their average, here halfway from 0 to 2.
    EXPECT_NEAR(bump.Evaluate(0.25f), 1, 1e-6);
    EXPECT_EQ(bump.Evaluate(-1), 0);
    EXPECT_EQ(bump.Evaluate(2), 0);
    // A curve without keys evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0);
}

} // namespace
} // namespace rp::test
