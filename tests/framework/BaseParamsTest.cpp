/*
 * Checks three small framework pieces: a block of typed parameters, the callback types, and the
 * relay that passes a node's pointer and selection events to handlers. The parameter tests fill
 * the block through its setters and use AllClear to see whether anything is left in it. The
 * callback and parameter tests need no world, while the relay test works on nodes and so runs on
 * FrameworkTest.
 */
#include "framework/BaseAction.h"
#include "framework/BaseParams.h"
#include "framework/EventTriggerListener.h"

#include "FrameworkFixture.h"

#include <functional>

namespace rp::test {
namespace {

// True when no field holds anything. A string that is set but empty still counts as content,
// because strings are tested for presence and not for length. The list is written by hand, so a
// new field must be added here or Reset could miss it unnoticed.
bool AllClear(const BaseParams& p)
{
    return p.IntParam1 == 0 && p.IntParam2 == 0 && p.IntParam3 == 0 && p.IntParam4 == 0 && p.IntParam5 == 0 &&
           p.ULongParam1 == 0 && p.ULongParam2 == 0 && p.ULongParam3 == 0 && p.ULongParam4 == 0 && p.ULongParam5 == 0 &&
           p.FloatParam1 == 0 && p.FloatParam2 == 0 && p.FloatParam3 == 0 && p.FloatParam4 == 0 && p.FloatParam5 == 0 &&
           !p.StringParam1 && !p.StringParam2 && !p.StringParam3 && !p.StringParam4 && !p.StringParam5 &&
           !p.ActionParam1 && !p.ActionParam2 && !p.ActionParam3 && !p.ActionParam4 && !p.ActionParam5;
}

TEST(BaseParamsTest, ResetAfterAnySetterClearsAllTwentyFiveFields)
{
    // One entry for each of the five groups, with a value given for all five fields. The edge
    // values are deliberate: the largest 64-bit number, a negative float and an empty string.
    const std::vector<std::pair<std::string, std::function<void(BaseParams&)>>> setters = {
        {"int", [](BaseParams& p) { p.SetInt(1, 2, 3, 4, 5); }},
        {"ulong", [](BaseParams& p) { p.SetULong(1, 2, 3, 4, UINT64_MAX); }},
        {"float", [](BaseParams& p) { p.SetFloat(0.5f, 1, 2, 3, -4); }},
        {"string", [](BaseParams& p) { p.SetString("a", "b", "c", "d", ""); }},
        {"action", [](BaseParams& p) { p.SetAction([] {}, [] {}, [] {}, [] {}, [] {}); }},
    };
    BaseParams all;
    // Fills all 25 fields of one object, so a single Reset has to clear every group.
    for (const auto& [name, set] : setters) set(all);
    EXPECT_FALSE(AllClear(all));
    all.Reset();
    EXPECT_TRUE(AllClear(all));
    for (const auto& [name, set] : setters) {
        BaseParams p;
        set(p);
        // Without this, a setter that stored nothing would pass the Reset check below.
        EXPECT_FALSE(AllClear(p)) << name;
        EXPECT_TRUE(AllClear(p.Reset())) << name;
    }
}

TEST(BaseParamsTest, ASetterOverwritesItsWholeGroupAndChains)
{
    BaseParams p;
    p.SetInt(1, 2, 3, 4, 5).SetString("x", "y");
    // Passing one value resets the other four: fields 2 to 5 held 2 to 5 and are 0 afterwards. The
    // string and action groups behave alike.
    p.SetInt(7);
    EXPECT_EQ(p.IntParam1, 7);
    EXPECT_EQ(p.IntParam2, 0);
    EXPECT_EQ(p.IntParam5, 0);
    p.SetString("z");
    EXPECT_EQ(p.StringParam1, "z");
    EXPECT_FALSE(p.StringParam2) << "left out means null, not empty";
    int calls = 0;
    p.SetAction([&] { ++calls; });
    p.ActionParam1();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(p.ActionParam2);
}

TEST(BaseActionTest, TheFamiliesTakeUpToSixteenArguments)
{
    BaseAction<> none = [] {};
    BaseAction<int, std::string> two = [](int, std::string) {};
    BaseFunc<int> zeroArgs = [] { return 4; };
    BaseFunc<int, int, int> add = [](int a, int b) { return a + b; };
    // Mostly a compile-time check that the longest argument list is accepted; the call has no
    // result to compare.
    BaseAction<int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int> sixteen =
        [](int, int, int, int, int, int, int, int, int, int, int, int, int, int, int, int) {};
    none();
    two(1, "x");
    sixteen(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(zeroArgs(), 4);
    EXPECT_EQ(add(2, 3), 5);
    BaseAction<> empty;
    EXPECT_FALSE(empty) << "an empty callback reads as null";
}

using EventTriggerListenerTest = FrameworkTest;

TEST_F(EventTriggerListenerTest, GetAddsOneRelayAndTheSlotsFireWithTheElement)
{
    Node* button = Node::Create("BtnClose");
    EventTriggerListener* relay = EventTriggerListener::Get(button);
    ASSERT_NE(relay, nullptr);
    // A second Get finds the relay that the first one added, so callers may ask again without
    // stacking components.
    EXPECT_EQ(EventTriggerListener::Get(button), relay);
    EXPECT_EQ(button->GetComponents<EventTriggerListener>().size(), 1u);

    struct Form {
        std::vector<std::string> Clicks;
        void OnBtnClick(Node* n) { Clicks.push_back(n->Name); }
    } form;
    relay->onClick.Add(&form, &Form::OnBtnClick);
    relay->OnPointerClick();
    // A submit goes to the click slot too, which is why "BtnClose" is recorded twice.
    relay->OnSubmit();
    relay->OnPointerDown(); // no handler: nothing
    EXPECT_EQ(form.Clicks, (std::vector<std::string>{"BtnClose", "BtnClose"}));
    // Removal is by the same object and method that were added; the next click must then leave the
    // count at two.
    relay->onClick.Remove(&form, &Form::OnBtnClick);
    relay->OnPointerClick();
    EXPECT_EQ(form.Clicks.size(), 2u);

    std::vector<std::string> seen;
    // A slot also takes a plain assignment, without Add. Each handler writes its own word, so a
    // call sent to the wrong slot would show in the list.
    relay->onEnter = [&](Node*) { seen.push_back("enter"); };
    relay->onExit = [&](Node*) { seen.push_back("exit"); };
    relay->onUp = [&](Node*) { seen.push_back("up"); };
    relay->onSelect = [&](Node*) { seen.push_back("select"); };
    relay->onUpdateSelected = [&](Node*) { seen.push_back("update-selected"); };
    relay->OnPointerEnter();
    relay->OnPointerExit();
    relay->OnPointerUp();
    relay->OnSelect();
    relay->OnUpdateSelected();
    EXPECT_EQ(seen, (std::vector<std::string>{"enter", "exit", "up", "select", "update-selected"}));
    // A null node gives null back, so no relay is made.
    EXPECT_EQ(EventTriggerListener::Get(nullptr), nullptr);
}

} // namespace
} // namespace rp::test
