// Toggles and their groups, tabs, the self-running decorations and the scene helpers.

#include "FormFixture.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/SysEventId.h"
#include "framework/VarInt.h"
#include "framework/PoolComponent.h"
#include "engine/Log.h"
#include "framework/GameEntry.h"
#include "ui/widgets/Decorations.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "ui/widgets/TabControl.h"
#include "ui/widgets/ZeltoToggle.h"
#include "ui/widgets/ZeltoToggleGroup.h"

#include <stdexcept>

namespace rp::test {
namespace {

using M = MethodExtensionForScene;

// Widgets are built by hand under the live canvas, then driven by frames, by clicks through the
// driver or by direct calls, and checked through their public state.
class Widgets : public FormFixture {
protected:
    Node* Canvas() { return mEntry->Find("UI/UIRoot/Screens"); }
    Node* MakeNode(const std::string& name, Node* parent, Vector2 size)
    {
        Node* n = Node::Create(name, parent);
        n->Rect().sizeDelta = size;
        return n;
    }
    // Plain pointers for the test's use; the components belong to their nodes.
    struct Toggles {
        ZeltoToggleGroup* Group;
        std::vector<ZeltoToggle*> All;
    };
    // Builds one group with count toggles, each with a check mark as its graphic. The switch-off
    // rule is set before any toggle joins.
    Toggles MakeToggles(int count, bool allowSwitchOff)
    {
        Node* g = MakeNode("Group", Canvas(), {600, 100});
        Toggles t{g->AddComponent<ZeltoToggleGroup>(), {}};
        t.Group->AllowSwitchOff = allowSwitchOff;
        for (int i = 0; i < count; ++i) {
            Node* n = MakeNode("Tgl" + std::to_string(i), g, {88, 88});
            // Centres at -200, -50, 100 and so on: 150 apart for toggles 88 wide, so they do not
            // overlap and a click meets just one.
            n->Rect().anchoredPosition = {static_cast<float>(-200 + 150 * i), 0};
            n->AddComponent<Image>();
            Node* check = MakeNode("Check", n, {40, 40});
            auto* mark = check->AddComponent<Image>();
            auto* toggle = n->AddComponent<ZeltoToggle>();
            toggle->graphic = mark;
            toggle->SetGroup(t.Group);
            t.All.push_back(toggle);
        }
        return t;
    }
    // The click goes by node path, and MakeToggles names every group and its toggles alike, so use
    // this with a single group on the canvas.
    void ClickToggle(ZeltoToggle* t) { ASSERT_TRUE(mDriver->Click(t->GetNode()->Path())); }
};

TEST_F(Widgets, AGroupThatMayNotSwitchOffKeepsOneToggleOn)
{
    Toggles t = MakeToggles(2, false);
    t.All[0]->Set(true);
    Frames(1);
    // A click on a toggle that is on would switch it off; here the group has to refuse, since
    // nothing else is on.
    ClickToggle(t.All[0]);
    EXPECT_TRUE(t.All[0]->IsOn()) << "the only toggle on stays on";
    ClickToggle(t.All[1]);
    EXPECT_TRUE(t.All[1]->IsOn());
    EXPECT_FALSE(t.All[0]->IsOn());
    EXPECT_FALSE(t.All[0]->graphic->Shown());
    EXPECT_TRUE(t.All[1]->graphic->Shown());
    // Comparing the whole list also proves that no second toggle is still counted as on.
    EXPECT_EQ(t.Group->ActiveToggle(), std::vector<ZeltoToggle*>{t.All[1]});
}

TEST_F(Widgets, AGroupThatMaySwitchOffLetsTheLastToggleGo)
{
    Toggles t = MakeToggles(2, true);
    t.All[0]->Set(true);
    Frames(1);
    // The same click as in the test above, but with AllowSwitchOff true it may leave the group
    // with nothing on.
    ClickToggle(t.All[0]);
    EXPECT_FALSE(t.All[0]->IsOn());
    EXPECT_FALSE(t.Group->AnyTogglesOn());
}

TEST_F(Widgets, SetAllToggleOffLeavesEveryToggleOffAndTheSettingAsItWas)
{
    Toggles t = MakeToggles(3, false);
    t.All[2]->Set(true);
    // The group forbids an empty selection (AllowSwitchOff is false), yet this call must clear it
    // all the same and leave the flag false for later clicks.
    t.Group->SetAllToggleOff();
    for (auto* toggle : t.All) EXPECT_FALSE(toggle->IsOn());
    EXPECT_FALSE(t.Group->AllowSwitchOff);
}

TEST_F(Widgets, AToggleThatNeedsTheEventIgnoresClicksAndFlipsOnItsHashCode)
{
    Toggles t = MakeToggles(1, true);
    ZeltoToggle* toggle = t.All[0];
    toggle->NeedCallBack = true;
    Frames(1);
    ClickToggle(toggle);
    EXPECT_FALSE(toggle->IsOn());
    CommonEvent& events = *GameEntry::Event->CommonEvent;
    // One listener means one reference in the holder, which is what the hand-made payloads below
    // rely on.
    ASSERT_EQ(events.ListenerCount(SysEventId::ToggleCallBack), 1u);
    auto& pool = GameEntry::Pool->ClassObjectPool();
    // The baseline for the leak checks: a holder adds to the idle count only when its last
    // reference is released.
    const size_t idle = pool.IdleCount<VarInt>();
    // The event's payload: a holder of the object's hash code with one reference for the one
    // receiver, which releases it.
    VarInt* other = VarInt::Alloc(toggle->GetNode()->GetHashCode() + 1);
    events.Dispatch(SysEventId::ToggleCallBack, EventUserData(other));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(pool.IdleCount<VarInt>(), idle + 1) << "released by its receiver";
    VarInt* mine = VarInt::Alloc(toggle->GetNode()->GetHashCode());
    events.Dispatch(SysEventId::ToggleCallBack, EventUserData(mine));
    EXPECT_TRUE(toggle->IsOn());
    // Still one above the baseline: the second holder took the idle object from the pool and gave
    // it back.
    EXPECT_EQ(pool.IdleCount<VarInt>(), idle + 1);
    // The instance id in a record, as it was once sent, is no longer the payload.
    BaseParams record;
    record.IntParam1 = toggle->GetNode()->GetInstanceID();
    events.Dispatch(SysEventId::ToggleCallBack, &record);
    // The toggle was already on, so a record taken for a match would have flipped it off.
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(Widgets, TheToggleEventReachesEveryToggleAndItsHolderGoesBackOnce)
{
    Toggles t = MakeToggles(3, true);
    // These toggles leave NeedCallBack unset but listen as well, which makes 3 + 2 = 5 listeners.
    // They must stay off because the hash code is not theirs.
    Toggles others = MakeToggles(2, true);
    for (ZeltoToggle* toggle : t.All) toggle->NeedCallBack = true;
    Frames(1);
    CommonEvent& events = *GameEntry::Event->CommonEvent;
    ASSERT_EQ(events.ListenerCount(SysEventId::ToggleCallBack), 5u);
    auto& pool = GameEntry::Pool->ClassObjectPool();
    const size_t idle = pool.IdleCount<VarInt>();
    // Captures from here on, so the last check covers both rounds of the event.
    Log::Capture log;
    ASSERT_TRUE(ZeltoToggle::RaiseToggleEvent(events, t.All[1]->GetNode()->GetHashCode()));
    EXPECT_FALSE(t.All[0]->IsOn());
    EXPECT_TRUE(t.All[1]->IsOn());
    EXPECT_FALSE(t.All[2]->IsOn());
    for (ZeltoToggle* toggle : others.All) EXPECT_FALSE(toggle->IsOn());
    // Five receivers shared one holder, and it came back to the pool once, not five times.
    EXPECT_EQ(pool.IdleCount<VarInt>(), idle + 1);
    // A receiver that leaves before its turn keeps no reference: a listener before two later
    // toggles releases its own and switches the second one off.
    Node* leaving = nullptr;
    // Stands in for a receiver that runs ahead of the later toggles. It releases its own reference
    // as each receiver must, then deactivates a toggle in the middle of the dispatch. The node is
    // captured by reference because it does not exist yet when the listener is added.
    const CommonEvent::HandlerType before(HandlerToken(this), [&](const EventUserData& data) {
        if (data.Holder()) data.Holder()->Release();
        if (leaving) leaving->SetActive(false);
    });
    events.AddEventListener(SysEventId::ToggleCallBack, before);
    // Made after the listener was added, so these two come behind it in the order of calls.
    Toggles later = MakeToggles(2, true);
    leaving = later.All[1]->GetNode();
    Frames(1);
    // Five toggles, the extra listener and the two later toggles: 5 + 1 + 2 = 8.
    ASSERT_EQ(events.ListenerCount(SysEventId::ToggleCallBack), 8u);
    ASSERT_TRUE(ZeltoToggle::RaiseToggleEvent(events, later.All[0]->GetNode()->GetHashCode()));
    // This toggle never set NeedCallBack, so that flag only keeps clicks out; the event works
    // without it.
    EXPECT_TRUE(later.All[0]->IsOn());
    EXPECT_EQ(events.ListenerCount(SysEventId::ToggleCallBack), 7u);
    // The deactivated toggle never had its turn, yet its reference was given up too, or the holder
    // would not be idle again.
    EXPECT_EQ(pool.IdleCount<VarInt>(), idle + 1);
    // The handler refers to a local variable, so it must be gone from the event before the test
    // returns.
    events.RemoveEventListener(SysEventId::ToggleCallBack, before);
    EXPECT_FALSE(log.Contains("no reference left"));
}

TEST_F(Widgets, AToggleThatCannotChangeStays)
{
    Toggles t = MakeToggles(2, true);
    // Set before the call, since it blocks changes made from code as well as clicks.
    t.All[0]->Selectable = false;
    t.All[0]->Set(true);
    EXPECT_FALSE(t.All[0]->IsOn());
}

TEST_F(Widgets, NotifyingAToggleOfAnotherGroupIsAProgrammingError)
{
    Toggles t = MakeToggles(1, false);
    Node* n = MakeNode("Stranger", Canvas(), {88, 88});
    auto* stranger = n->AddComponent<ZeltoToggle>();
    // The stranger was never given a group, so it is not a member; a null toggle is refused in the
    // same way.
    EXPECT_THROW(t.Group->NotifyToggleOn(stranger), std::logic_error);
    EXPECT_THROW(t.Group->NotifyToggleOn(nullptr), std::logic_error);
}

TEST_F(Widgets, TabsAreSelectedByTheirSortedPosition)
{
    Node* strip = MakeNode("Tabs", Canvas(), {600, 100});
    std::vector<TabControlEntity*> tabs;
    // Created out of order on purpose: tabs[0] has Id 3, tabs[1] has Id 1 and tabs[2] has Id 2,
    // while the control must list them as 1, 2, 3.
    for (int id : {3, 1, 2}) {
        Node* n = MakeNode("Tab" + std::to_string(id), strip, {180, 88});
        n->AddComponent<Image>();
        n->AddComponent<Button>();
        MakeNode("Select", n, {180, 88});
        auto* tab = n->AddComponent<TabControlEntity>();
        tab->Id = id;
        tabs.push_back(tab);
    }
    auto* control = strip->AddComponent<TabControl>();
    Frames(1);
    ASSERT_EQ(control->Tabs().size(), 3u);
    EXPECT_EQ(control->Tabs()[0]->Id, 1);

    // Positions count from 1, so this selects the first of the sorted tabs, which is tabs[1] in
    // order of creation.
    control->UpdateTab(1);
    TabControlEntity* one = tabs[1];
    EXPECT_TRUE(one->Panel()->ActiveSelf());
    // The selected tab's button is switched off and the others stay pressable.
    EXPECT_FALSE(one->Tab()->Interactable);
    EXPECT_FALSE(tabs[0]->Panel()->ActiveSelf());
    EXPECT_TRUE(tabs[0]->Tab()->Interactable);
    // Sibling indices count from 0, so 2 is the last of the three children.
    EXPECT_EQ(one->GetNode()->GetSiblingIndex(), 2) << "the selected tab draws on top";

    // With three tabs the last position is 3, so 4 must leave the selection alone.
    control->UpdateTab(4);
    EXPECT_TRUE(one->Panel()->ActiveSelf()) << "out of range does nothing";

    // A click on a tab selects it.
    tabs[0]->Tab()->Press();
    EXPECT_TRUE(tabs[0]->Panel()->ActiveSelf());
    EXPECT_FALSE(one->Panel()->ActiveSelf());
}

TEST_F(Widgets, AutoSizeTakesTheTargetWidthUpToTheLimit)
{
    Node* max = MakeNode("Max", Canvas(), {600, 100});
    Node* rect = MakeNode("Rect", Canvas(), {10, 70});
    Node* target = MakeNode("Target", Canvas(), {400, 50});
    auto* size = rect->AddComponent<AutoSize>();
    size->Rect = rect;
    size->MaxRect = max;
    size->TargetRect = target;
    // For a MaxRect 600 wide the limit comes out at 480, four fifths of it: a target of 400 is
    // copied as it is, while 500 is cut to 480. The height of 70 must not change in either case.
    for (auto [want, got] : {std::pair{400.f, 400.f}, std::pair{500.f, 480.f}}) {
        target->Rect().sizeDelta.x = want;
        size->OnUpdate();
        EXPECT_FLOAT_EQ(rect->Rect().sizeDelta.x, got) << want;
        EXPECT_FLOAT_EQ(rect->Rect().sizeDelta.y, 70.f);
    }
}

TEST_F(Widgets, AutoLayoutSizesTheCellsToFillTheRectangle)
{
    Node* n = MakeNode("Grid", Canvas(), {1000, 400});
    auto* grid = n->AddComponent<GridLayoutGroup>();
    grid->Padding = {10, 10, 10, 10};
    grid->Spacing = {20, 20};
    auto* layout = n->AddComponent<AutoLayout>();
    layout->Group = grid;
    layout->Rect = n;
    layout->OnUpdate();
    // Four columns and two rows: the width is (1000 - 20 padding - 3 * 20 spacing) / 4 = 230 and
    // the height (400 - 20 - 20) / 2 = 180.
    EXPECT_EQ(grid->CellSize, (Vector2{230, 180}));
    // It runs on its own from the hub's frame list.
    n->Rect().sizeDelta = {500, 400};
    Frames(1);
    // (500 - 20 - 60) / 4 = 105, reached without calling OnUpdate by hand.
    EXPECT_FLOAT_EQ(grid->CellSize.x, (500.f - 20.f - 60.f) / 4.f);
}

TEST_F(Widgets, RandomAnimCountsDownInNinths)
{
    Node* n = MakeNode("Anim", Canvas(), {100, 100});
    auto* img = n->AddComponent<Image>();
    auto* anim = n->AddComponent<RandomAnim>();
    anim->ImgTarget = img;
    // With no interval to wait for, each frame makes one step, so the frame number gives the
    // expected fill.
    anim->Interval = 0.f;
    std::vector<float> fills;
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        fills.push_back(img->GetFillAmount());
    }
    // 10/9 is capped at 1, then 1, 8/9, ... 0, and again from the top.
    ASSERT_GE(fills.size(), 12u);
    // Frame i shows (10 - i) / 9, capped at 1: frame 2 gives 8/9, frame 9 gives 1/9 and frame 10
    // gives 0. Twelve frames are needed to see the restart at 1.
    EXPECT_FLOAT_EQ(fills[0], 1.f);
    EXPECT_FLOAT_EQ(fills[1], 1.f);
    EXPECT_FLOAT_EQ(fills[2], 8.f / 9.f);
    EXPECT_FLOAT_EQ(fills[9], 1.f / 9.f);
    EXPECT_FLOAT_EQ(fills[10], 0.f);
    EXPECT_FLOAT_EQ(fills[11], 1.f);
}

TEST_F(Widgets, AutoAnimFillsInStepsOrShowsFramesInTurn)
{
    Node* n = MakeNode("Anim", Canvas(), {100, 100});
    auto* img = n->AddComponent<Image>();
    auto* anim = n->AddComponent<AutoAnim>();
    anim->ImgTarget = img;
    anim->Interval = 0.f;
    anim->IsAuto = true;
    Frames(3);
    // Three frames at 0.02 each; the tolerance absorbs the rounding of repeated float additions.
    EXPECT_NEAR(img->GetFillAmount(), 0.06f, 1e-5);
    // From here the same component shows sprites instead of filling; the third frame proves that
    // the list wraps round to its start.
    anim->IsLoop = true;
    anim->sprites = {"a.svg", "b.svg"};
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        shown.push_back(img->Sprite);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"a.svg", "b.svg", "a.svg"}));
}

TEST_F(Widgets, ShineShowsItsTargetForItsDuration)
{
    Node* n = MakeNode("Shine", Canvas(), {100, 100});
    Node* target = MakeNode("Flash", n, {100, 100});
    auto* shine = n->AddComponent<Shine>();
    shine->Target = target;
    shine->Duration = 0.5f;
    shine->Play();
    EXPECT_TRUE(target->ActiveSelf());
    // The checks fall at 0.3 s and 0.6 s, on either side of the 0.5 s duration, so the frame
    // length does not decide the result.
    mHost->RunFor(0.3f);
    EXPECT_TRUE(target->ActiveSelf());
    mHost->RunFor(0.3f);
    EXPECT_FALSE(target->ActiveSelf());
}

TEST_F(Widgets, SetTextTurnsBackslashNIntoLineBreaksAndTypesWhenAsked)
{
    Node* n = MakeNode("Txt", Canvas(), {400, 100});
    auto* text = n->AddComponent<Text>();
    // The literal holds four characters, with a real backslash before the n, as text from a data
    // table would; the result has a single line break instead.
    M::SetText(text, "a\\nb");
    EXPECT_EQ(text->Content(), "a\nb");
    // An empty optional clears the text rather than keeping the old one.
    M::SetText(text, std::optional<std::string>());
    EXPECT_EQ(text->Content(), "");
    M::SetText(text, 42);
    EXPECT_EQ(text->Content(), "42");
    M::SetText(text, 2.5);
    EXPECT_EQ(text->Content(), "2.5");
    // A null target must be accepted quietly; the test passes by getting past this line.
    M::SetText(static_cast<Text*>(nullptr), "x");

    // Typing over 0.4 s starts from an empty text, shows only a part at 0.2 s and must be complete
    // by 0.5 s.
    M::SetText(text, "节奏练习", true, 0.4f);
    EXPECT_EQ(text->Content(), "");
    mHost->RunFor(0.2f);
    EXPECT_NE(text->Content(), "");
    EXPECT_NE(text->Content(), "节奏练习");
    mHost->RunFor(0.3f);
    EXPECT_EQ(text->Content(), "节奏练习");
}

TEST_F(Widgets, FindLooksAtTheDirectPathThenDepthFirst)
{
    Node* root = MakeNode("Root", Canvas(), {10, 10});
    Node* a = MakeNode("A", root, {10, 10});
    Node* deep = MakeNode("Target", a, {10, 10});
    Node* b = MakeNode("B", root, {10, 10});
    Node* second = MakeNode("Target", b, {10, 10});
    second->AddComponent<Image>();
    EXPECT_EQ(M::Find(root, "A/Target"), deep);
    // Root has no direct child of this name, so the search goes down and meets the one under A
    // before the one under B.
    EXPECT_EQ(M::Find(root, "Target"), deep);
    EXPECT_EQ(M::Find(root, "Nothing"), nullptr);
    // The first depth-first match decides, and a match without the component gives none...
    EXPECT_EQ(M::Find<Image>(root, "A/Target"), nullptr);
    // ...unless a later child's match has one.
    EXPECT_EQ(M::Find<Image>(root, "Target"), second->GetComponent<Image>());
    // The first call has to add the component; the second must find that one instead of adding
    // another.
    EXPECT_NE(M::GetOrAddComponent<Text>(a), nullptr);
    EXPECT_EQ(M::GetOrAddComponent<Text>(a), a->GetComponent<Text>());

    std::vector<Node*> both{a, b};
    M::SetActive(both, false);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    std::vector<Ref<Node>> refs{a, b};
    M::SetNull(refs);
    EXPECT_FALSE(refs[0]);
}

TEST_F(Widgets, PointsRotateAboutAnAxisAndExtendTowardsATarget)
{
    // The angle is in degrees. The offset from the pivot is (1, 0, 0); a quarter turn about z
    // makes it (0, 1, 0), and adding the pivot (1, 1, 0) gives (1, 2, 0).
    Vector3 r = M::RotatePoint({2, 1, 0}, {1, 1, 0}, {0, 0, 1}, 90);
    EXPECT_NEAR(r.x, 1, 1e-5);
    EXPECT_NEAR(r.y, 2, 1e-5);
    EXPECT_NEAR(r.z, 0, 1e-5);
    // The length counts from the first point, not from the target: the direction is (0.6, 0.8),
    // and 10 along it is (6, 8).
    Vector3 e = M::ExtendPoint({0, 0, 0}, {3, 4, 0}, 10);
    EXPECT_NEAR(e.x, 6, 1e-5);
    EXPECT_NEAR(e.y, 8, 1e-5);
}

TEST_F(Widgets, ImagesTakeSpritesFillsAndPicturesFromMemory)
{
    Node* n = MakeNode("Img", Canvas(), {10, 10});
    auto* img = n->AddComponent<Image>();
    // The last argument makes the node take the picture's own size, so 10 x 10 becomes 360 x 360.
    M::SetImage(img, "ui/sprites/drum.svg", true);
    EXPECT_EQ(img->Sprite, "ui/sprites/drum.svg");
    EXPECT_EQ(n->Rect().sizeDelta, (Vector2{360, 360}));
    M::SetImageValue(img, 0.25f);
    EXPECT_FLOAT_EQ(img->GetFillAmount(), 0.25f);
    auto bytes = *mHost->GetWorld().Assets().ReadBytes("ui/sprites/panel.svg");
    // A picture from memory has no asset path, so its sprite name is the given key with an @ in
    // front; the size again comes from the picture itself.
    M::SetImage(img, "head-7", bytes, true);
    EXPECT_EQ(img->Sprite, "@head-7");
    EXPECT_EQ(n->Rect().sizeDelta, (Vector2{96, 96}));
}

} // namespace
} // namespace rp::test
