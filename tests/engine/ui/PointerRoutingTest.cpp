/*
 * Checks which node a pointer or key event reaches and what that node then does. The tests build
 * panels on a canvas with UiScene, turn canvas points into window points with Screen, then either
 * ask Raycast for the topmost node or feed input events and read what an EventRecorder or a
 * button's OnClick received. Panel positions are centres in the parent's space, so {360, 640} is
 * the middle of the canvas. Presses, hover and selection last from one fed event to the next, so
 * the order of the Feed calls is part of each case.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIWalk.h"
#include "UiTestKit.h"

namespace rp {
namespace {

using test::EventRecorder;
using test::UiScene;

// Two overlapping panels with the same centre. Back covers x 160..560 and y 440..840, Front x
// 260..460 and y 540..740, so {200, 640} lies on Back alone and {50, 50} on neither. Front is
// created second, which makes it the later sibling.
struct Layered {
    UiScene Scene;
    Node* Back;
    Node* Front;
    Layered()
    {
        Back = Scene.Panel("Back", nullptr, {360, 640}, {400, 400});
        Front = Scene.Panel("Front", nullptr, {360, 640}, {200, 200});
    }
};

TEST(PointerRouting, LaterSiblingIsOnTopWithinACanvas)
{
    Layered l;
    EXPECT_EQ(l.Scene.UI->Raycast(l.Scene.Screen({360, 640})), l.Front);
    EXPECT_EQ(l.Scene.UI->Raycast(l.Scene.Screen({200, 640})), l.Back);
    EXPECT_EQ(l.Scene.UI->Raycast(l.Scene.Screen({50, 50})), nullptr);
    // The new sibling order must count at once: the test asks again without a layout or render
    // call in between.
    l.Front->SetAsFirstSibling();
    EXPECT_EQ(l.Scene.UI->Raycast(l.Scene.Screen({360, 640})), l.Back);
}

TEST(PointerRouting, HigherSortingOrderWinsOverHierarchy)
{
    UiScene s;
    // Two nested canvases (forms): the one created first has the higher order.
    Node* formA = Node::Create("FormA", s.Root);
    formA->Rect().Stretch();
    auto* ca = formA->AddComponent<Canvas>();
    Node* a = s.Panel("A", formA, {360, 640}, {300, 300});
    Node* formB = Node::Create("FormB", s.Root);
    formB->Rect().Stretch();
    auto* cb = formB->AddComponent<Canvas>();
    Node* b = s.Panel("B", formB, {360, 640}, {300, 300});
    struct Case {
        int OrderA, OrderB;
        Node* Expected;
    };
    // The tie at 5 falls back to the hierarchy, where FormB is the later sibling, so B wins. With
    // 120 against 110, A wins although its form comes first.
    for (Case c : {Case{110, 120, b}, Case{120, 110, a}, Case{5, 5, b}}) {
        ca->SortingOrder = c.OrderA;
        cb->SortingOrder = c.OrderB;
        EXPECT_EQ(s.UI->Raycast(s.Screen({360, 640})), c.Expected) << c.OrderA << " vs " << c.OrderB;
    }
}

TEST(PointerRouting, NonTargetsInactiveAndNonBlockingGroupsAreSeenThrough)
{
    Layered l;
    Vector2 p = l.Scene.Screen({360, 640});
    l.Front->GetComponent<Image>()->RaycastTarget = false;
    EXPECT_EQ(l.Scene.UI->Raycast(p), l.Back);
    // Front becomes a target again before it is switched off, so that the next hit on Back has a
    // single cause.
    l.Front->GetComponent<Image>()->RaycastTarget = true;
    l.Front->SetActive(false);
    EXPECT_EQ(l.Scene.UI->Raycast(p), l.Back);
    l.Front->SetActive(true);
    // Front is active and its image is a target again here, so only the group can let the ray
    // through.
    l.Front->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    EXPECT_EQ(l.Scene.UI->Raycast(p), l.Back);
}

TEST(PointerRouting, MasksClipHits)
{
    UiScene s;
    Node* viewport = s.Panel("Viewport", nullptr, {360, 640}, {200, 200});
    viewport->AddComponent<RectMask>();
    // The mask goes on clipping while its own image takes no hits. The viewport covers x 260..460;
    // the item is centred on its right edge and covers 360..560.
    viewport->GetComponent<Image>()->RaycastTarget = false;
    // The item pokes out of the viewport to the right.
    Node* item = s.Panel("Item", viewport, {200, 100}, {200, 100});
    EXPECT_EQ(s.UI->Raycast(s.Screen({400, 640})), item);    // inside both
    EXPECT_EQ(s.UI->Raycast(s.Screen({500, 640})), nullptr); // inside the item, outside the mask
}

TEST(PointerRouting, PressAndReleaseOnTheSameElementClicks)
{
    Layered l;
    auto* rec = l.Front->AddComponent<EventRecorder>();
    l.Scene.Click({360, 640});
    // The whole list is compared, so the order counts too and an extra event fails the test.
    EXPECT_EQ(rec->Events, (std::vector<std::string>{"enter", "down", "up", "click"}));
    // Moving away sends exit.
    l.Scene.UI->Feed(InputEvent::Move(l.Scene.Screen({10, 10})));
    EXPECT_EQ(rec->Events.back(), "exit");
}

TEST(PointerRouting, ReleasingElsewhereDoesNotClick)
{
    Layered l;
    auto* rec = l.Front->AddComponent<EventRecorder>();
    auto* other = l.Back->AddComponent<EventRecorder>();
    l.Scene.UI->Feed(InputEvent::Down(l.Scene.Screen({360, 640})));
    // The release lies over Back alone, yet Front gets the up because it took the press. Neither
    // gets a click, as press and release hit different nodes.
    l.Scene.UI->Feed(InputEvent::Up(l.Scene.Screen({200, 640})));
    EXPECT_EQ(rec->Count("down"), 1);
    EXPECT_EQ(rec->Count("up"), 1);
    EXPECT_EQ(rec->Count("click"), 0);
    EXPECT_EQ(other->Count("click"), 0);
}

TEST(PointerRouting, EventsBubbleToTheNearestHandler)
{
    UiScene s;
    Node* button = s.Panel("Button", nullptr, {360, 640}, {300, 100});
    auto* rec = button->AddComponent<EventRecorder>();
    // The label covers the button's middle and has no handler, so the node that is hit and the
    // node that gets the click differ.
    Node* label = s.Panel("Label", button, {150, 50}, {200, 60});
    EXPECT_EQ(s.UI->Raycast(s.Screen({360, 640})), label);
    s.Click({360, 640});
    EXPECT_EQ(rec->Count("click"), 1);
}

TEST(PointerRouting, DragPastThresholdBeginsADragAndCancelsTheClick)
{
    UiScene s;
    Node* area = s.Panel("Area", nullptr, {360, 640}, {600, 600});
    auto* rec = area->AddComponent<EventRecorder>();
    Vector2 start = s.Screen({360, 640});
    s.UI->Feed(InputEvent::Down(start));
    s.UI->Feed(InputEvent::Move(start + Vector2{5, 0})); // under the threshold
    EXPECT_EQ(rec->Count("begin-drag"), 0);
    // This move is past the threshold: it begins the drag and is also its first step, which is why
    // the moves to 40 and 80 give two drag events.
    s.UI->Feed(InputEvent::Move(start + Vector2{40, 0}));
    s.UI->Feed(InputEvent::Move(start + Vector2{80, 0}));
    s.UI->Feed(InputEvent::Up(start + Vector2{80, 0}));
    EXPECT_EQ(rec->Count("begin-drag"), 1);
    EXPECT_EQ(rec->Count("drag"), 2);
    EXPECT_EQ(rec->Count("end-drag"), 1);
    EXPECT_EQ(rec->Count("click"), 0);
}

TEST(PointerRouting, TouchesAreSeparatePointers)
{
    Layered l;
    auto* front = l.Front->AddComponent<EventRecorder>();
    auto* back = l.Back->AddComponent<EventRecorder>();
    Vector2 pf = l.Scene.Screen({360, 640}), pb = l.Scene.Screen({200, 640});
    // The two touches overlap in time and the second is lifted first. With one press state for
    // both, the second press would replace the first and a click would be lost.
    l.Scene.UI->Feed(InputEvent::Down(pf, 0));
    l.Scene.UI->Feed(InputEvent::Down(pb, 1));
    l.Scene.UI->Feed(InputEvent::Up(pb, 1));
    l.Scene.UI->Feed(InputEvent::Up(pf, 0));
    EXPECT_EQ(front->Count("click"), 1);
    EXPECT_EQ(back->Count("click"), 1);
    // A lifted finger leaves what it was over.
    EXPECT_EQ(front->Events.back(), "exit");
}

TEST(PointerRouting, ButtonClicksOnlyWhileInteractableAndShowsItsLooks)
{
    UiScene s;
    Node* n = s.Panel("BtnOk", nullptr, {360, 640}, {200, 100}, Color(0.5f, 0.6f, 0.8f, 1));
    auto* b = n->AddComponent<Button>();
    int clicks = 0;
    b->OnClick.Add(Handler<void()>(HandlerToken(1), [&] { ++clicks; }));
    auto* img = n->GetComponent<Image>();
    // Down and Up are fed apart so that the pressed look can be read in between: red goes from 0.5
    // to 0.5 * 0.9 = 0.45 and alpha stays 1.
    s.UI->Feed(InputEvent::Down(s.Screen({360, 640})));
    EXPECT_TRUE(b->IsPressed());
    EXPECT_NEAR(img->DrawColor().r, 0.45f, 1e-5f); // 10 % darker while pressed
    EXPECT_NEAR(img->DrawColor().a, 1.f, 1e-5f);
    s.UI->Feed(InputEvent::Up(s.Screen({360, 640})));
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(img->DrawColor().r, 0.5f, 1e-5f);
    EXPECT_EQ(b->SubtreeAlpha(), 1.f);

    // The count stays at 1 from the click above.
    b->SetInteractable(false);
    s.Click({360, 640});
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(b->SubtreeAlpha(), 0.4f, 1e-6f); // disabled: 40 % opacity
}

TEST(PointerRouting, NonInteractableGroupDisablesTheButtonsInside)
{
    UiScene s;
    Node* panel = s.Panel("Panel", nullptr, {360, 640}, {400, 400});
    // {200, 200} is the middle of the 400 x 400 panel, which puts the button under {360, 640} on
    // the canvas.
    Node* n = s.Panel("BtnGo", panel, {200, 200}, {200, 100});
    auto* b = n->AddComponent<Button>();
    int clicks = 0;
    b->OnClick.Add(Handler<void()>(HandlerToken(1), [&] { ++clicks; }));
    // Only the group on the parent is switched, never the button's own flag, so IsInteractable has
    // to take the ancestors into account.
    auto* group = panel->AddComponent<CanvasGroup>();
    group->Interactable = false;
    s.Click({360, 640});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(b->IsInteractable());
    group->Interactable = true;
    s.Click({360, 640});
    EXPECT_EQ(clicks, 1);
}

TEST(PointerRouting, EnterSubmitsTheSelectedButtonAndTabMovesTheSelection)
{
    UiScene s;
    Node* n1 = s.Panel("One", nullptr, {200, 640}, {100, 100});
    Node* n2 = s.Panel("Two", nullptr, {500, 640}, {100, 100});
    auto* b1 = n1->AddComponent<Button>();
    auto* b2 = n2->AddComponent<Button>();
    std::vector<std::string> got;
    b1->OnClick.Add(Handler<void()>(HandlerToken(1), [&] { got.push_back("one"); }));
    b2->OnClick.Add(Handler<void()>(HandlerToken(2), [&] { got.push_back("two"); }));
    // With nothing selected, Tab takes the first button and the next Tab the second. Enter runs
    // OnClick without any pointer event.
    s.UI->Feed(InputEvent::KeyPress(UIKey::Tab));
    EXPECT_EQ(s.UI->Events().Selected(), n1);
    s.UI->Feed(InputEvent::KeyPress(UIKey::Enter));
    s.UI->Feed(InputEvent::KeyPress(UIKey::Tab));
    EXPECT_EQ(s.UI->Events().Selected(), n2);
    s.UI->Feed(InputEvent::KeyPress(UIKey::Enter));
    EXPECT_EQ(got, (std::vector<std::string>{"one", "two"}));
    // Pressing empty space clears the selection.
    s.Click({50, 50});
    EXPECT_EQ(s.UI->Events().Selected(), nullptr);
}

TEST(PointerRouting, UiSystemsMayEndInAnyOrder)
{
    UiScene s;
    // The newer system takes over both Current pointers while the older one lives. Ending the
    // older must leave them alone, since they no longer name it; they become null when the system
    // they name ends.
    auto second = std::make_unique<UISystem>(s.Host.GetWorld());
    EXPECT_EQ(UISystem::Current(), second.get());
    EXPECT_EQ(EventSystem::Current(), &second->Events());
    s.UI.reset(); // the older one first
    EXPECT_EQ(UISystem::Current(), second.get());
    EXPECT_EQ(EventSystem::Current(), &second->Events());
    second.reset();
    EXPECT_EQ(UISystem::Current(), nullptr);
    EXPECT_EQ(EventSystem::Current(), nullptr);
}

TEST(PointerRouting, HandlerThatDestroysItsNodeIsSafe)
{
    UiScene s;
    Node* n = s.Panel("Self", nullptr, {360, 640}, {200, 200});
    auto* b = n->AddComponent<Button>();
    // The handler destroys the node that holds the button whose OnClick is still running. A frame
    // is stepped before the spot is tested again.
    b->OnClick.Add(Handler<void()>(HandlerToken(1), [n] { Node::Destroy(n); }));
    s.Click({360, 640});
    s.Host.Step(1.f / 60);
    EXPECT_EQ(s.UI->Raycast(s.Screen({360, 640})), nullptr);
    s.Click({360, 640}); // nothing there any more, nothing dangling
}

} // namespace
} // namespace rp
