#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "UiTestKit.h"

namespace rp {
namespace {

using test::UiScene;

// A 400x400 viewport with a 400x1200 content anchored to its top (a vertical list).
struct List {
    UiScene Scene;
    Node* View;
    Node* Content;
    ScrollRect* S;
    std::vector<std::string> Notes;
    List()
    {
        View = Scene.Panel("View", nullptr, {360, 640}, {400, 400});
        View->AddComponent<RectMask>();
        Content = Node::Create("Content", View);
        Content->Rect().anchorMin = {0, 1};
        Content->Rect().anchorMax = {1, 1};
        Content->Rect().pivot = {0.5f, 1};
        Content->Rect().sizeDelta = {0, 1200};
        Content->AddComponent<Image>()->RaycastTarget = false;
        S = View->AddComponent<ScrollRect>();
        S->Content = Content;
        S->Horizontal = false;
        S->OnBeginDragEvent.Add(
            Handler<void(PointerEventData&)>(HandlerToken(1), [this](PointerEventData&) { Notes.push_back("begin"); }));
        S->OnDragEvent.Add(Handler<void(PointerEventData&)>(HandlerToken(2), [this](PointerEventData&) {
            if (Notes.empty() || Notes.back() != "drag") Notes.push_back("drag");
        }));
        S->OnEndDragEvent.Add(
            Handler<void(PointerEventData&)>(HandlerToken(3), [this](PointerEventData&) { Notes.push_back("end"); }));
        Scene.Host.Step(1.f / 60);
    }
    float Y() const { return Content->Rect().anchoredPosition.y; }
    // Drags by dy canvas units (y up) over `frames` frames of 1/60 s, then releases.
    void Drag(float dy, int frames)
    {
        Vector2 p = Scene.Screen({360, 640});
        Scene.UI->Feed(InputEvent::Down(p));
        for (int i = 1; i <= frames; ++i) {
            Scene.Host.Step(1.f / 60);
            Scene.UI->Feed(InputEvent::Move(p + Vector2{0, -dy * i / frames}));
        }
        Scene.Host.Step(1.f / 60);
        Scene.UI->Feed(InputEvent::Up(p + Vector2{0, -dy}));
    }
};

TEST(ScrollRect, DragMovesTheContentAndNotifies)
{
    List l;
    l.Drag(200, 10);
    EXPECT_NEAR(l.Y(), 200, 1e-3f);
    EXPECT_EQ(l.Notes, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST(ScrollRect, InertiaCarriesOnAndDecays)
{
    List l;
    l.Drag(200, 10); // about 1100 units a second at release
    float atRelease = l.Y();
    ASSERT_GT(l.S->Velocity.y, 500);
    l.Scene.Host.RunFor(0.25f);
    float later = l.Y();
    EXPECT_GT(later, atRelease + 50);
    l.Scene.Host.RunFor(10.f);
    EXPECT_EQ(l.S->Velocity.y, 0);
    // Never past the end by more than the elastic pull, and back within bounds at rest.
    EXPECT_LE(l.Y(), 800 + 1e-2f);
    // Deterministic on the virtual clock: the same drag lands in the same place.
    List again;
    again.Drag(200, 10);
    again.Scene.Host.RunFor(0.25f);
    EXPECT_FLOAT_EQ(again.Y(), later);
}

TEST(ScrollRect, ElasticEdgeSpringsBack)
{
    List l;
    l.S->Inertia = false;
    l.Drag(-200, 10); // pull the top of the list down, past its start
    float pulled = l.Y();
    EXPECT_LT(pulled, -20);
    EXPECT_GT(pulled, -200); // resisted: less than the finger moved
    l.Scene.Host.RunFor(1.f);
    EXPECT_NEAR(l.Y(), 0, 0.5f);
}

TEST(ScrollRect, ClampedNeverLeavesTheBounds)
{
    List l;
    l.S->MovementType = ScrollRect::MovementKind::Clamped;
    l.Drag(-200, 10);
    EXPECT_NEAR(l.Y(), 0, 1e-3f);
    l.Drag(2000, 10);
    l.Scene.Host.RunFor(2.f);
    EXPECT_NEAR(l.Y(), 800, 1e-3f);
    EXPECT_NEAR(l.S->NormalizedPosition().y, 0, 1e-4f); // showing the bottom end
}

TEST(ScrollRect, NormalizedPositionRoundTrips)
{
    List l;
    l.S->SetNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(l.Y(), 600, 1e-3f);
    EXPECT_NEAR(l.S->NormalizedPosition().y, 0.25f, 1e-4f);
}

TEST(ScrollRect, DraggingAcrossAButtonScrollsInsteadOfClicking)
{
    List l;
    Node* item = l.Scene.Panel("Item", l.Content, {200, 1000}, {400, 200});
    auto* b = item->AddComponent<Button>();
    int clicks = 0;
    b->OnClick.Add(Handler<void()>(HandlerToken(9), [&] { ++clicks; }));
    l.Drag(100, 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_NEAR(l.Y(), 100, 1e-3f);
    l.S->StopMovement();
    l.Scene.Click({360, 640});
    EXPECT_EQ(clicks, 1);
}

TEST(ScrollRect, WheelScrolls)
{
    List l;
    l.S->MovementType = ScrollRect::MovementKind::Clamped;
    l.Scene.UI->Feed(InputEvent::Scroll(l.Scene.Screen({360, 640}), {0, -2})); // towards the user: down the list
    EXPECT_NEAR(l.Y(), 80, 1e-3f);
    l.Scene.UI->Feed(InputEvent::Scroll(l.Scene.Screen({360, 640}), {0, 5}));
    EXPECT_NEAR(l.Y(), 0, 1e-3f);
}

} // namespace
} // namespace rp
