// Opening, closing, caching, locking and layering of forms on a headless World.

#include "FormFixture.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "ui/UIFormId.h"

namespace rp::test {
namespace {

class FormManager : public FormFixture {
protected:
    size_t Instances() { return mEntry->GetComponentsInChildren<RecordingForm>(true).size(); }
    // Returns 0 for a form that is not open or has no canvas. The groups start at 100, so 0 cannot
    // be taken for a layer's order.
    uint16_t Order(int32_t id)
    {
        UIFormBase* f = Open(id);
        return f && f->CurrCavas() ? static_cast<uint16_t>(f->CurrCavas()->SortingOrder) : 0;
    }
};

// Asks for the form in two states that must not make another one: while its template is loading
// and when it is open. The frames in between give a second instance time to appear, and the call
// list proves that the hooks were not run again either.
TEST_F(FormManager, OpeningTheSameFormTwiceMakesOneInstance)
{
    WriteRecordingForm("UIGameListForm");
    UI().OpenUIForm(UIFormId::UIGameList);
    UI().OpenUIForm(UIFormId::UIGameList); // still loading
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(2);
    UI().OpenUIForm(UIFormId::UIGameList); // open already
    Frames(2);
    EXPECT_EQ(Instances(), 1u);
    auto* form = OpenAs<RecordingForm>(UIFormId::UIGameList);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Calls, (std::vector<std::string>{"init", "open"}));
    EXPECT_EQ(form->FormId(), UIFormId::UIGameList);
    EXPECT_EQ(form->GroupId(), 1);
    EXPECT_EQ(form->GetNode()->GetParent()->Name, "Screens");
}

// Traced on group 1 with its base of 100: the first form gets 110, the second 120. Closing the
// second brings the group back to 110, so the third form takes 120, and the second one reopened
// gets 130.
TEST_F(FormManager, EachFormOfAGroupLiesTenAboveTheLastAndClosingGivesTheSlotBack)
{
    for (const char* name : {"UIGameListForm", "UIRankingForm", "UIUserInfoForm"}) WriteRecordingForm(name);
    UI().OpenUIForm(UIFormId::UIGameList);
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    UI().OpenUIForm(UIFormId::UIRanking);
    ASSERT_TRUE(WaitOpen(UIFormId::UIRanking));
    Frames(1);
    EXPECT_EQ(Order(UIFormId::UIGameList), 110);
    EXPECT_EQ(Order(UIFormId::UIRanking), 120);

    UI().CloseUIForm(UIFormId::UIRanking);
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIRanking));
    EXPECT_EQ(UI().Layer().CurrentOrder(1), 110);

    UI().OpenUIForm(UIFormId::UIUserInfo);
    ASSERT_TRUE(WaitOpen(UIFormId::UIUserInfo));
    Frames(1);
    EXPECT_EQ(Order(UIFormId::UIUserInfo), 120);
    // Reopening the cached form puts it on top again.
    UI().OpenUIForm(UIFormId::UIRanking);
    // Checked without a wait or a frame: a cached form is open and layered when the call returns.
    EXPECT_TRUE(UI().Manager().IsOpen(UIFormId::UIRanking));
    EXPECT_EQ(Order(UIFormId::UIRanking), 130);
}

// Neither opening nor closing may move the group's order; a close that gave back a slot never
// taken would push it below its base.
TEST_F(FormManager, AFormThatTakesNoPartInLayeringLeavesItsGroupAlone)
{
    // The loading form (group 3) has DisableUILayer set.
    const uint16_t before = UI().Layer().CurrentOrder(3);
    UI().OpenUIForm(UIFormId::UILoading);
    ASSERT_TRUE(WaitOpen(UIFormId::UILoading));
    Frames(1);
    EXPECT_EQ(UI().Layer().CurrentOrder(3), before);
    EXPECT_EQ(Order(UIFormId::UILoading), 800) << "its template's own order";
    UI().CloseUIForm(UIFormId::UILoading);
    EXPECT_EQ(UI().Layer().CurrentOrder(3), before);
}

TEST_F(FormManager, AFormFromTheLeftSlidesInAndBackOutBeforeItIsCached)
{
    WriteRecordingForm("UIRankingForm", "FROMLEFT", {}, 0.5f);
    UI().OpenUIForm(UIFormId::UIRanking);
    ASSERT_TRUE(WaitOpen(UIFormId::UIRanking));
    UIFormBase* form = Open(UIFormId::UIRanking);
    Node* node = form->GetNode();
    // The form has just opened and stands at the start of its way in, 1000 to the left.
    EXPECT_FLOAT_EQ(node->Rect().localPosition.x, -1000.f);
    // Half of the 0.5 s tween, so the form must be somewhere between start and end. The 0.35 s
    // that follow bring the total to 0.6 s, past the end.
    mHost->RunFor(0.25f);
    EXPECT_GT(node->Rect().localPosition.x, -1000.f);
    EXPECT_LT(node->Rect().localPosition.x, 0.f);
    mHost->RunFor(0.35f);
    EXPECT_FLOAT_EQ(node->Rect().localPosition.x, 0.f);

    // Closing plays the same way backwards. Until that ends the form stays in the open list, and
    // only then does it run its close hook, turn inactive and go to the cache.
    UI().CloseUIForm(form);
    Frames(3);
    EXPECT_TRUE(UI().Manager().IsOpen(UIFormId::UIRanking)) << "open while it slides out";
    EXPECT_LT(node->Rect().localPosition.x, 0.f);
    mHost->RunFor(0.6f);
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIRanking));
    EXPECT_EQ(UI().Manager().GetCachedForm(UIFormId::UIRanking), form);
    EXPECT_FALSE(node->ActiveSelf());
    // Back at its starting place, ready for the next opening.
    EXPECT_FLOAT_EQ(node->Rect().localPosition.x, -1000.f);
    EXPECT_EQ(static_cast<RecordingForm*>(form)->Count("close"), 1);

    // And in again from the left when reopened.
    UI().OpenUIForm(UIFormId::UIRanking);
    EXPECT_TRUE(node->ActiveSelf());
    mHost->RunFor(0.6f);
    EXPECT_FLOAT_EQ(node->Rect().localPosition.x, 0.f);
}

// The offsets of 1000 sideways and 1400 up or down are larger than the 720 by 1280 screen, so
// those forms start fully outside it; CENTERTOBIG starts in place with scale 0.
TEST_F(FormManager, ShowStylesStartWhereTheTableSays)
{
    struct Case {
        const char* Style;
        Vector3 Position;
        float Scale;
    };
    for (const Case& c : {Case{"CENTERTOBIG", {0, 0, 0}, 0.f}, Case{"FROMTOP", {0, 1400, 0}, 1.f},
                          Case{"FROMBOTTOM", {0, -1400, 0}, 1.f}, Case{"FROMRIGHT", {1000, 0, 0}, 1.f}}) {
        SCOPED_TRACE(c.Style);
        // A fresh world for each style: in the old one the cached form would be reused and the new
        // template never read. The template is written afterwards because Build empties the
        // folder.
        Build(false);
        WriteRecordingForm("UIRankingForm", c.Style, {}, 0.2f);
        UI().OpenUIForm(UIFormId::UIRanking);
        ASSERT_TRUE(WaitOpen(UIFormId::UIRanking));
        Node* node = Open(UIFormId::UIRanking)->GetNode();
        EXPECT_EQ(node->Rect().localPosition, c.Position);
        EXPECT_FLOAT_EQ(node->Rect().localScale.x, c.Scale);
        // Longer than the 0.2 s tween, so the forms all rest at the centre in full size.
        mHost->RunFor(0.3f);
        EXPECT_EQ(node->Rect().localPosition, Vector3::Zero());
        EXPECT_EQ(node->Rect().localScale, Vector3::One());
    }
}

// The counterpart of closing with a tween: with 0.5 s set, the form is still inactive and out of
// the open list as soon as the call returns.
TEST_F(FormManager, HideClosesAtOnceWithoutTheTween)
{
    WriteRecordingForm("UIRankingForm", "CENTERTOBIG", {}, 0.5f);
    UI().OpenUIForm(UIFormId::UIRanking);
    ASSERT_TRUE(WaitOpen(UIFormId::UIRanking));
    mHost->RunFor(0.6f);
    UIFormBase* form = Open(UIFormId::UIRanking);
    UI().HideUIForm(UIFormId::UIRanking);
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIRanking));
    EXPECT_FALSE(form->GetNode()->ActiveSelf());
    // The tween left at its end still plays the next opening from the start.
    UI().OpenUIForm(UIFormId::UIRanking);
    // Scale 0 right after reopening means the tween was rewound; otherwise the form would appear
    // at full size at once.
    EXPECT_FLOAT_EQ(form->GetNode()->Rect().localScale.x, 0.f);
    mHost->RunFor(0.6f);
    EXPECT_FLOAT_EQ(form->GetNode()->Rect().localScale.x, 1.f);
}

TEST_F(FormManager, CloseAllKeepsLockedFormsAndDestroysTheOthers)
{
    WriteRecordingForm("UIMainForm");     // locked
    WriteRecordingForm("UIGameListForm"); // not locked
    UI().OpenUIForm(UIFormId::UIMain);
    UI().OpenUIForm(UIFormId::UIGameList);
    ASSERT_TRUE(WaitOpen(UIFormId::UIMain));
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    // Refs and not pointers, because one of the two forms is about to be destroyed and its Ref
    // must then test false.
    Ref<RecordingForm> main(OpenAs<RecordingForm>(UIFormId::UIMain));
    Ref<RecordingForm> list(OpenAs<RecordingForm>(UIFormId::UIGameList));
    ASSERT_TRUE(main->IsLock());
    ASSERT_FALSE(list->IsLock());

    UI().CloseAllForm();
    EXPECT_EQ(UI().Manager().OpenCount(), 0u);
    EXPECT_EQ(main->Count("close"), 1);
    EXPECT_EQ(list->Count("close"), 1);
    // Both forms are closed at once, but the unlocked one is destroyed only in the course of the
    // next frame.
    Frames(1);
    EXPECT_TRUE(main);
    EXPECT_FALSE(list) << "an unlocked form is destroyed";

    UI().OpenUIForm(UIFormId::UIMain);
    EXPECT_EQ(Open(UIFormId::UIMain), main.Get()) << "the locked form is reused at once";
    // No second "init": the locked form kept its instance and only opens again.
    EXPECT_EQ(main->Calls, (std::vector<std::string>{"init", "open", "close", "open"}));

    UI().OpenUIForm(UIFormId::UIGameList);
    // Right after the call it cannot be open yet, since its template has to be loaded first. The
    // new instance then starts with its own "init".
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIGameList)) << "loaded anew";
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    EXPECT_EQ(OpenAs<RecordingForm>(UIFormId::UIGameList)->Calls, (std::vector<std::string>{"init", "open"}));
}

// Two different failures: an id the form table does not know, and a known id whose template file
// is missing. Both log an error and open nothing.
TEST_F(FormManager, UnknownIdsAndMissingTemplatesAreLoggedAndNothingOpens)
{
    UI().OpenUIForm(99);
    Frames(2);
    EXPECT_EQ(UI().Manager().OpenCount(), 0u);
    auto errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "99 对应的UI窗体不存在"), errors.end());

    UI().OpenUIForm(UIFormId::UIContact); // its template does not exist
    // The missing file is noticed only when the load is carried out, so the form counts as loading
    // for a while. That mark must be cleared on failure, or later opens would be taken for repeats
    // of a load still running.
    EXPECT_TRUE(UI().Manager().IsLoading(UIFormId::UIContact));
    Frames(5);
    EXPECT_FALSE(UI().Manager().IsLoading(UIFormId::UIContact));
    errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "UIContactForm 对应的UI预制不存在"), errors.end());

    // A later open tries again.
    WriteRecordingForm("UIContactForm");
    UI().OpenUIForm(UIFormId::UIContact);
    EXPECT_TRUE(WaitOpen(UIFormId::UIContact));
}

// Only the first of the three calls may count. If the others gave back a slot as well, the group
// would fall below its base of 100.
TEST_F(FormManager, ClosingAFormThatIsNotOpenDoesNothing)
{
    WriteRecordingForm("UIGameListForm");
    UI().OpenUIForm(UIFormId::UIGameList);
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    auto* form = OpenAs<RecordingForm>(UIFormId::UIGameList);
    UI().CloseUIForm(form);
    UI().CloseUIForm(form);
    UI().HideUIForm(UIFormId::UIGameList);
    EXPECT_EQ(form->Count("close"), 1);
    EXPECT_EQ(UI().Layer().CurrentOrder(1), 100);
}

// The base class sees a click before the recording form notes it, and closes the form when the
// whole name equals BtnClose in any letter case.
TEST_F(FormManager, ButtonsAreDispatchedByName)
{
    WriteRecordingForm("UIGameListForm", "NORMAL", {"BtnOther", "BtnCloseLater", "bTnClOsE"});
    UI().OpenUIForm(UIFormId::UIGameList);
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    auto* form = OpenAs<RecordingForm>(UIFormId::UIGameList);
    EXPECT_EQ(form->btnArr.size(), 3u);

    ASSERT_TRUE(mDriver->Click("UIGameListForm/BtnOther"));
    ASSERT_TRUE(mDriver->Click("UIGameListForm/BtnCloseLater"));
    EXPECT_TRUE(UI().Manager().IsOpen(UIFormId::UIGameList)) << "a name that only begins with BtnClose";
    EXPECT_EQ(form->Count("click:BtnOther"), 1);
    EXPECT_EQ(form->Count("click:BtnCloseLater"), 1);

    // A disabled button does nothing.
    form->GetNode()->Find("BtnOther")->GetComponent<Button>()->SetInteractable(false);
    // Click still returns true for a disabled button, so the unchanged count is what shows that
    // the form was not told.
    ASSERT_TRUE(mDriver->Click("UIGameListForm/BtnOther"));
    EXPECT_EQ(form->Count("click:BtnOther"), 1);

    ASSERT_TRUE(mDriver->Click("UIGameListForm/bTnClOsE"));
    EXPECT_FALSE(UI().Manager().IsOpen(UIFormId::UIGameList)) << "BtnClose in any letter case closes";
    EXPECT_EQ(form->Count("close"), 1);
}

// Destroys the node directly, behind the manager's back. The manager must drop the form from its
// list by itself, or the next open would find an entry whose form is gone.
TEST_F(FormManager, DestroyedFormsLeaveTheListsAndTheirButtons)
{
    WriteRecordingForm("UIGameListForm", "NORMAL", {"BtnOther"});
    UI().OpenUIForm(UIFormId::UIGameList);
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    UIFormBase* form = Open(UIFormId::UIGameList);
    Node* button = form->GetNode()->Find("BtnOther");
    auto* relay = button->GetComponent<EventTriggerListener>();
    ASSERT_NE(relay, nullptr);
    // One handler per button; a second one would deliver each click twice.
    EXPECT_EQ(relay->onClick.Count(), 1u);
    Node::Destroy(form->GetNode());
    Frames(1);
    EXPECT_EQ(UI().Manager().OpenCount(), 0u);
    // The old pointers are dead by now, so the test only checks that the id can be opened again.
    UI().OpenUIForm(UIFormId::UIGameList);
    EXPECT_TRUE(WaitOpen(UIFormId::UIGameList));
}

// Compares the screen's width to height with 720 to 1280, which is 0.5625. 1080 by 2340 gives
// about 0.4615, which is narrower, so normal forms match the width (0) and the loading form gets
// the difference of about 0.101. 1536 by 2048 gives 0.75 and matches the height (1) with 0 for
// loading. An equal ratio counts as wide.
TEST_F(FormManager, TheRootCanvasMatchesWidthOnTallScreensAndHeightOnWideOnes)
{
    struct Case {
        float W, H, Normal, Loading;
    };
    CanvasScaler* scaler = UI().UIRootCanvasScaler.Get();
    ASSERT_NE(scaler, nullptr);
    for (const Case& c : {Case{1080, 2340, 0.f, 720.f / 1280.f - 1080.f / 2340.f}, Case{1536, 2048, 1.f, 0.f},
                          Case{720, 1280, 1.f, 0.f}}) {
        UI().SetScreenSize(c.W, c.H);
        UI().NormalFormCanvasScaler();
        EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight, c.Normal) << c.W << "x" << c.H;
        UI().LoadingFormCanvasScaler();
        EXPECT_NEAR(scaler->MatchWidthOrHeight, c.Loading, 1e-6) << c.W << "x" << c.H;
        UI().FullFormCanvasScaler();
        EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight, 1.f);
    }
}

// For a newly loaded form the callback comes before any hook, so it sees an empty call list. For a
// reused one the open hook comes first.
TEST_F(FormManager, OnOpenRunsOnceTheFormIsOpenAndBeforeItsFirstFrame)
{
    WriteRecordingForm("UIGameListForm");
    std::vector<std::string> seen;
    UI().OpenUIForm(UIFormId::UIGameList, nullptr, [&](UIFormBase* f) {
        seen.push_back(std::to_string(static_cast<RecordingForm*>(f)->Calls.size()));
    });
    ASSERT_TRUE(WaitOpen(UIFormId::UIGameList));
    Frames(1);
    EXPECT_EQ(seen, std::vector<std::string>{"0"});
    // A reused form gets OnOpen at once, before the callback.
    UI().CloseUIForm(UIFormId::UIGameList);
    // The list ends with "close" before this call, so reading "open" in the callback proves the
    // order.
    UI().OpenUIForm(UIFormId::UIGameList, nullptr,
                    [&](UIFormBase* f) { seen.push_back(static_cast<RecordingForm*>(f)->Calls.back()); });
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "open"}));
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// The form is hidden before its hooks have run and is then opened again. The first opening must
// leave no trace: no layer slot, no close call, and one init in all.
TEST_F(FormManager, ALockedFormClosedBeforeItsFirstFrameKeepsTheLayersRight)
{
    WriteRecordingForm("UIMainForm");
    UI().OpenUIForm(UIFormId::UIMain);
    // Steps frame by frame and stops in the one that opens the form, with no extra frame, so the
    // form has not started.
    ASSERT_TRUE(mHost->RunUntil([&] { return UI().Manager().IsOpen(UIFormId::UIMain); }, 2.f, 1.f / 60.f));
    auto* form = OpenAs<RecordingForm>(UIFormId::UIMain);
    ASSERT_FALSE(form->Started()) << "open from the frame its template arrived in";
    UI().HideUIForm(UIFormId::UIMain);
    EXPECT_EQ(UI().Layer().CurrentOrder(1), 100);
    UI().OpenUIForm(UIFormId::UIMain);
    Frames(2);
    // One slot above the base of 100. 120 would mean that the first opening had been counted as
    // well.
    EXPECT_EQ(UI().Layer().CurrentOrder(1), 110);
    EXPECT_EQ(form->Count("init"), 1);
    EXPECT_EQ(form->Calls, (std::vector<std::string>{"init", "open"}));
    UI().HideUIForm(UIFormId::UIMain);
    EXPECT_EQ(UI().Layer().CurrentOrder(1), 100);
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// Replaces the default SetUp, so the world is built once, straight with the main scene's UI node.
class MainSceneUi : public FormFixture {
protected:
    void SetUp() override { Build(false, 720, 1280, true); }
};

// The test never asks for the launch form; it opens by itself once the main scene's UI node runs.
TEST_F(MainSceneUi, TheMainScenesGroupsHoldTheFormsAndTheLaunchFormComesFirst)
{
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    for (uint8_t id : {1, 2, 3}) {
        const UIGroup* g = UI().GetUIGroup(id);
        // Cast to int because a uint8_t would be printed as a character.
        ASSERT_NE(g, nullptr) << int(id);
        EXPECT_TRUE(g->Group) << int(id);
    }
    EXPECT_EQ(Open(UIFormId::UILaunch)->GetNode()->GetParent(), UI().GetUIGroup(1)->Group.Get());
    UI().OpenTipForm("提示", 1.f);
    ASSERT_TRUE(WaitOpen(UIFormId::UITip));
    Frames(1);
    // The tip must lie above the launch form although each belongs to the main scene's own groups
    // and not to the fixture's.
    EXPECT_GT(Open(UIFormId::UITip)->CurrCavas()->SortingOrder, Open(UIFormId::UILaunch)->CurrCavas()->SortingOrder);
    EXPECT_TRUE(UI().UIRootCanvasScaler);
}

} // namespace
} // namespace rp::test
