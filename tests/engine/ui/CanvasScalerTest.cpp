/*
 * Checks the canvas scale factor, first as a pure calculation from the output size and the match
 * setting, then through a real scene. The scene tests set the match value, run a layout and read
 * the root canvas, whose size is the output divided by that factor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestKit.h"

namespace rp {
namespace {

struct ScaleCase {
    const char* Name;
    Vector2 Output;
    float Match;
    float Expected;
};

class ScalerCases : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScalerCases, PicksTheScaleFactor)
{
    CanvasScaler s;
    s.MatchWidthOrHeight = GetParam().Match;
    EXPECT_NEAR(s.ComputeScaleFactor(GetParam().Output), GetParam().Expected, 1e-4f);
}

// The reference is 720 by 1280. Match 0 takes the width ratio and 1 the height ratio; 3 is clamped
// to 1, so the tablet gives 2048 / 1280 = 1.6.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScalerCases,
    ::testing::Values(ScaleCase{"ReferenceSize", {720, 1280}, 0, 1},
                      ScaleCase{"TallPhoneMatchWidth", {1080, 2340}, 0, 1.5f},
                      ScaleCase{"TallPhoneMatchHeight", {1080, 2340}, 1, 2340.f / 1280.f},
                      ScaleCase{"TabletMatchWidth", {1536, 2048}, 0, 1536.f / 720.f},
                      ScaleCase{"TabletMatchHeight", {1536, 2048}, 1, 1.6f},
                      // Halfway blends the logarithms: sqrt(1.5 * 1.8281).
                      ScaleCase{"HalfwayIsGeometricMean", {1080, 2340}, 0.5f, std::sqrt(1.5f * (2340.f / 1280.f))},
                      ScaleCase{"MatchClampedAboveOne", {1536, 2048}, 3, 1.6f},
                      ScaleCase{"LandscapeWindowMatchHeight", {1280, 720}, 1, 0.5625f}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(CanvasScaler, RootCanvasSizeFollowsTheOutput)
{
    // Matching width on a tall phone keeps 720 units across and grows the height.
    test::UiScene scene({}, false, 1080, 2340);
    scene.Root->GetComponent<CanvasScaler>()->MatchWidthOrHeight = 0;
    // The canvas keeps its old size until a layout runs. The scale is 1080 / 720 = 1.5, so the
    // height becomes 2340 / 1.5 = 1560.
    scene.UI->UpdateLayout();
    EXPECT_NEAR(scene.RootCanvas->Size().x, 720, 1e-3f);
    EXPECT_NEAR(scene.RootCanvas->Size().y, 1560, 1e-3f);
    // Matching height on a tablet keeps 1280 units tall.
    scene.UI->SetOutputSize(1536, 2048);
    scene.Root->GetComponent<CanvasScaler>()->MatchWidthOrHeight = 1;
    scene.UI->UpdateLayout();
    EXPECT_NEAR(scene.RootCanvas->Size().y, 1280, 1e-3f);
    // 1536 / 1.6 = 960 units.
    EXPECT_NEAR(scene.RootCanvas->Size().x, 960, 1e-3f);
}

TEST(CanvasScaler, ConstantPixelSizeUsesItsFactor)
{
    CanvasScaler s;
    s.UIScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    s.ScaleFactor = 2;
    EXPECT_EQ(s.ComputeScaleFactor({100, 100}), 2);
}

} // namespace
} // namespace rp
