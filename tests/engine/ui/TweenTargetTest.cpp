/*
 * Tweens are run against real UI elements by advancing the scene's host, first part of the way and
 * then past their end. Nothing is drawn: the results are read from the components and from the
 * laid-out bounds.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"
#include "UiTestKit.h"

namespace rp {
namespace {

TEST(TweenTargets, FillColourAndTextTweensDriveTheElements)
{
    test::UiScene s;
    Node* bar = s.Panel("Bar", nullptr, {360, 640}, {400, 40});
    auto* img = bar->GetComponent<Image>();
    img->Type = Image::ImageType::Filled;
    img->SetFillAmount(0);
    auto fill = Tweens::FillTo(img, 1.f, 1.f);
    auto colour = Tweens::ColorTo(img, Color(1, 0, 0, 1), 1.f);
    Node* label = Node::Create("Label", bar);
    auto* text = label->AddComponent<Text>();
    auto typing = Tweens::TypeText(text, "节奏练习", 1.f);
    fill->PlayForward();
    colour->PlayForward();
    typing->PlayForward();
    s.Host.RunFor(0.5f);
    EXPECT_GT(img->GetFillAmount(), 0.3f);
    EXPECT_LT(img->GetFillAmount(), 0.95f); // under way, whatever the ease
    EXPECT_LT(img->GetColor().g, 0.9f);
    EXPECT_FALSE(text->GetText().empty());
    // 1.5 s in all, past the 1 s each tween lasts, so the end values must be exact.
    s.Host.RunFor(1.f);
    EXPECT_FLOAT_EQ(img->GetFillAmount(), 1.f);
    EXPECT_EQ(img->GetColor(), Color(1, 0, 0, 1));
    EXPECT_EQ(text->GetText(), "节奏练习");
}

TEST(TweenTargets, SlidingAFormInMovesItsLocalOffset)
{
    test::UiScene s;
    Node* form = Node::Create("UIFromLeft", s.Root);
    form->Rect().Stretch();
    // An offset on top of the stretched layout, kept apart from anchoredPosition.
    form->Rect().localPosition = {-1000, 0, 0};
    auto slide = Tweens::MoveLocal(form, Vector3::Zero(), 0.2f);
    slide->PlayForward();
    // PlayForward alone moves nothing: until the host runs, the form is still at its start. Bounds
    // are read after a layout pass.
    s.UI->UpdateLayout();
    EXPECT_NEAR(UIGeometry::Of(form).WorldBounds().X, -1000, 1e-3f);
    s.Host.RunFor(0.5f);
    s.UI->UpdateLayout();
    Rect b = UIGeometry::Of(form).WorldBounds();
    EXPECT_NEAR(b.X, 0, 1e-3f);
    EXPECT_NEAR(b.Width, 720, 1e-3f);
    EXPECT_EQ(form->Rect().anchoredPosition, Vector2(0, 0)); // the layout's value is left alone
}

} // namespace
} // namespace rp
