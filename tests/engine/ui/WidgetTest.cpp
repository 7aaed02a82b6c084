/*
 * Feeds clicks, keys and text to an input field, toggles and a slider in a headless UI scene, then
 * checks both the stored value and the graphics that show it. Field and SliderScene build the node
 * tree, hook up the child graphics and record notifications in vectors, so a test can compare what
 * was reported with what the widget holds. Points are given in canvas units and turned into output
 * pixels on the way to the UI system. Keys and text act on the focused or selected widget, so a
 * test must click or select first.
 */
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "UiTestKit.h"

namespace rp {
namespace {

using test::UiScene;

// The handlers capture this, so a Field must stay where it was built: a copy or a move would leave
// them writing to the old object.
struct Field {
    // Before the scene: its teardown ends the edit, which still reports to them.
    std::vector<std::string> Changes, Submits, Ends;
    UiScene Scene;
    Node* Node_;
    InputField* F;
    Text* Label;
    Image* Hint;
    Field()
    {
        Node_ = Scene.Panel("InputName", nullptr, {360, 640}, {500, 80});
        Node* label = Node::Create("Text", Node_);
        label->Rect().Stretch();
        Label = label->AddComponent<Text>();
        Node* hint = Node::Create("Placeholder", Node_);
        hint->Rect().Stretch();
        Hint = hint->AddComponent<Image>();
        F = Node_->AddComponent<InputField>();
        F->TextComponent = Label;
        F->Placeholder = Hint;
        F->CaretBlinkRate = 0;
        F->OnValueChanged.Add(
            Handler<void(const std::string&)>(HandlerToken(1), [this](const std::string& s) { Changes.push_back(s); }));
        F->OnSubmitText.Add(
            Handler<void(const std::string&)>(HandlerToken(2), [this](const std::string& s) { Submits.push_back(s); }));
        F->OnEndEdit.Add(
            Handler<void(const std::string&)>(HandlerToken(3), [this](const std::string& s) { Ends.push_back(s); }));
    }
    // The same point as the panel's centre in the constructor; move one and the other has to
    // follow.
    void Focus() { Scene.Click({360, 640}); }
    void Key(UIKey k, KeyMods m = KeyMods::None) { Scene.UI->Feed(InputEvent::KeyPress(k, m)); }
    void Type(const std::string& t) { Scene.UI->Feed(InputEvent::TextIn(t)); }
};

TEST(InputField, TypingEditsAtTheCaret)
{
    Field f;
    EXPECT_TRUE(f.Hint->Shown());
    f.Type("abc"); // not focused: ignored
    EXPECT_EQ(f.F->GetText(), "");
    f.Focus();
    ASSERT_TRUE(f.F->IsFocused());
    f.Type("héllo");
    EXPECT_EQ(f.F->GetText(), "héllo");
    EXPECT_FALSE(f.Hint->Shown());
    // The caret stands after the final "o". Two steps left put it between the two l's, so "X"
    // gives "hélXlo". Backspace then takes the X before the caret and Delete the "l" after it,
    // leaving "hélo".
    f.Key(UIKey::Left);
    f.Key(UIKey::Left);
    f.Type("X");
    EXPECT_EQ(f.F->GetText(), "hélXlo");
    f.Key(UIKey::Backspace);
    f.Key(UIKey::Delete);
    EXPECT_EQ(f.F->GetText(), "hélo");
    f.Key(UIKey::Home);
    f.Key(UIKey::Backspace); // nothing before the caret
    // With the caret at the start this removes "h" and must leave the two-byte "é" whole.
    f.Key(UIKey::Delete);
    EXPECT_EQ(f.F->GetText(), "élo");
    EXPECT_EQ(f.Label->Content(), "élo");
    // The last notice carries the same text as the value and the label.
    EXPECT_EQ(f.Changes.back(), "élo");
}

TEST(InputField, SelectionIsReplacedByTyping)
{
    Field f;
    f.Focus();
    f.Type("hello world");
    // Extends the selection backwards from the end, one character a press, over the five letters
    // of "world".
    for (int i = 0; i < 5; ++i) f.Key(UIKey::Left, KeyMods::Shift);
    EXPECT_EQ(f.F->SelectedText(), "world");
    f.Type("there");
    EXPECT_EQ(f.F->GetText(), "hello there");
    // With everything selected, one Backspace empties the field, and the placeholder comes back.
    f.Key(UIKey::A, KeyMods::Ctrl);
    f.Key(UIKey::Backspace);
    EXPECT_EQ(f.F->GetText(), "");
    EXPECT_TRUE(f.Hint->Shown());
}

// One row of the content table. Expected is the stored value and Shown is the label's text; they
// differ for the masked kinds. A Limit of 0 means no limit.
struct LimitCase {
    const char* Name;
    InputField::ContentKind Kind;
    int Limit;
    std::string Typed;
    std::string Expected;
    std::string Shown;
};

class InputFieldContent : public ::testing::TestWithParam<LimitCase> {};

TEST_P(InputFieldContent, FiltersLimitsAndMasks)
{
    const LimitCase& c = GetParam();
    Field f;
    // Kind and limit are set before the text arrives, because they act on input as it is typed.
    f.F->ContentType = c.Kind;
    f.F->CharacterLimit = c.Limit;
    f.Focus();
    f.Type(c.Typed);
    EXPECT_EQ(f.F->GetText(), c.Expected);
    EXPECT_EQ(f.Label->Content(), c.Shown);
}

// Rejected characters do not use up the limit: "12x3456" with limit 4 loses the x and keeps 1234.
// The limit counts code points, so 3 keeps three Chinese characters, which are nine bytes.
// "-12a3.5" keeps its leading minus and drops "a" and the point; "3.1.4" loses its second point.
// The bad UTF-8 literal is split because "b" is a hex digit and would otherwise join the \xff
// escape. The row names become test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputFieldContent,
    ::testing::Values(
        LimitCase{"StandardUnlimited", InputField::ContentKind::Standard, 0, "节奏 pad!", "节奏 pad!", "节奏 pad!"},
        LimitCase{"LimitCountsCodePoints", InputField::ContentKind::Standard, 3, "节奏练习", "节奏练", "节奏练"},
        LimitCase{"PasswordMasks", InputField::ContentKind::Password, 0, "s3cret", "s3cret", "******"},
        LimitCase{"IntegerDropsOthers", InputField::ContentKind::IntegerNumber, 0, "-12a3.5", "-1235", "-1235"},
        LimitCase{"DecimalOnePoint", InputField::ContentKind::DecimalNumber, 0, "3.1.4", "3.14", "3.14"},
        LimitCase{"PinDigitsAndLimit", InputField::ContentKind::Pin, 4, "12x3456", "1234", "****"},
        LimitCase{"AlphanumericOnly", InputField::ContentKind::Alphanumeric, 0, "ab-12 c", "ab12c", "ab12c"},
        LimitCase{"BadUtf8Dropped", InputField::ContentKind::Standard, 0,
                  std::string("a\xff"
                              "b"),
                  "ab", "ab"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(InputField, CompositionShowsAtTheCaretUntilCommitted)
{
    Field f;
    f.Focus();
    f.Type("ab");
    // Puts the caret between "a" and "b", so that the composition has text on both sides.
    f.Key(UIKey::Left);
    f.Scene.UI->Feed(InputEvent::Compose("jie", 3));
    EXPECT_EQ(f.F->GetText(), "ab"); // not part of the value yet
    EXPECT_EQ(f.Label->Content(), "ajieb");
    f.Key(UIKey::Backspace); // the IME owns editing keys while composing
    EXPECT_EQ(f.F->GetText(), "ab");
    // Committed text takes the place of the composition instead of following it. The caret ends at
    // 2, after "a" and one Chinese character; counted in bytes it would be 4.
    f.Type("节");
    EXPECT_EQ(f.F->GetText(), "a节b");
    EXPECT_EQ(f.Label->Content(), "a节b");
    EXPECT_TRUE(f.F->Composition().empty());
    EXPECT_EQ(f.F->CaretPosition(), 2);
}

TEST(InputField, EnterSubmitsAndEndsEditing)
{
    Field f;
    f.Focus();
    f.Type("kid");
    f.Key(UIKey::Enter);
    EXPECT_EQ(f.Submits, (std::vector<std::string>{"kid"}));
    EXPECT_EQ(f.Ends, (std::vector<std::string>{"kid"}));
    EXPECT_FALSE(f.F->IsFocused());
    // Ending the edit also clears the selection, so the text typed next has no target and the
    // value stays "kid".
    EXPECT_EQ(f.Scene.UI->Events().Selected(), nullptr);
    f.Type("more");
    EXPECT_EQ(f.F->GetText(), "kid");
}

TEST(InputField, MultiLineEnterInsertsABreak)
{
    Field f;
    f.F->LineType = InputField::LineKind::MultiLineNewline;
    f.Focus();
    f.Type("a");
    // The field keeps its focus here, so "b" lands after the break and nothing is submitted.
    f.Key(UIKey::Enter);
    f.Type("b");
    EXPECT_EQ(f.F->GetText(), "a\nb");
    EXPECT_TRUE(f.Submits.empty());
}

TEST(InputField, ClickingElsewhereEndsEditing)
{
    Field f;
    f.Focus();
    f.Type("x");
    // The field covers x 110 to 610 and y 600 to 680, so this point is well outside it.
    f.Scene.Click({50, 50});
    EXPECT_FALSE(f.F->IsFocused());
    EXPECT_EQ(f.Ends, (std::vector<std::string>{"x"}));
}

TEST(Toggle, GroupKeepsOneOn)
{
    UiScene s;
    Node* g = Node::Create("Group", s.Root);
    // The group fills the canvas, so the toggles' positions inside it are also canvas points.
    g->Rect().Stretch();
    auto* group = g->AddComponent<ToggleGroup>();
    std::vector<Toggle*> t;
    std::vector<Image*> marks;
    for (int i = 0; i < 3; ++i) {
        // Centres at x 100, 300 and 500 with a width of 100 leave gaps between the toggles; a
        // click at 300 can hit just the middle one.
        Node* n = s.Panel("T" + std::to_string(i), g, {100.f + 200 * i, 640}, {100, 100});
        Node* mark = s.Panel("Check", n, {50, 50}, {40, 40});
        auto* tg = n->AddComponent<Toggle>();
        tg->CheckGraphic = mark->GetComponent<Image>();
        tg->SetGroup(group);
        t.push_back(tg);
        marks.push_back(mark->GetComponent<Image>());
    }
    // Turned on from code, so the click that follows has an earlier toggle to switch off through
    // the group.
    t[0]->SetIsOn(true);
    s.Click({300, 640});
    EXPECT_FALSE(t[0]->IsOn());
    EXPECT_TRUE(t[1]->IsOn());
    EXPECT_FALSE(marks[0]->Shown());
    EXPECT_TRUE(marks[1]->Shown());
    s.Click({300, 640}); // the last one on cannot be switched off
    EXPECT_TRUE(t[1]->IsOn());
    group->AllowSwitchOff = true;
    // The same click that was refused above now leaves the group with none on.
    s.Click({300, 640});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST(Toggle, NotifiesChanges)
{
    UiScene s;
    Node* n = s.Panel("Tg", nullptr, {360, 640}, {100, 100});
    auto* tg = n->AddComponent<Toggle>();
    std::vector<bool> got;
    tg->OnValueChanged.Add(Handler<void(bool)>(HandlerToken(1), [&](bool v) { got.push_back(v); }));
    // The toggle starts off, so two clicks report true and then false. It has no group or check
    // graphic and works without them.
    s.Click({360, 640});
    s.Click({360, 640});
    tg->SetIsOn(false); // already off: no notice
    EXPECT_EQ(got, (std::vector<bool>{true, false}));
}

// Both areas stretch over the slider, so the anchors of Fill and Handle read directly as fractions
// of its width. The handler captures this, so the object must not be copied or moved.
struct SliderScene {
    UiScene Scene;
    Slider* S;
    Node* Fill;
    Node* Handle;
    std::vector<float> Values;
    SliderScene()
    {
        Node* n = Scene.Panel("Slider", nullptr, {360, 640}, {400, 40});
        Node* area = Node::Create("FillArea", n);
        area->Rect().Stretch();
        Fill = Node::Create("Fill", area);
        Node* handleArea = Node::Create("HandleArea", n);
        handleArea->Rect().Stretch();
        Handle = Node::Create("Handle", handleArea);
        S = n->AddComponent<Slider>();
        S->FillRect = Fill;
        S->HandleRect = Handle;
        S->OnValueChanged.Add(Handler<void(float)>(HandlerToken(1), [this](float v) { Values.push_back(v); }));
    }
};

TEST(Slider, PressingAndDraggingSetTheValue)
{
    SliderScene s;
    // The slider spans x 160..560.
    s.Scene.UI->Feed(InputEvent::Down(s.Scene.Screen({460, 640})));
    // (460 - 160) / 400 = 0.75. The fill's right anchor and the handle's anchor follow the value.
    EXPECT_NEAR(s.S->Value(), 0.75f, 1e-4f);
    EXPECT_NEAR(s.Fill->Rect().anchorMax.x, 0.75f, 1e-4f);
    EXPECT_NEAR(s.Handle->Rect().anchorMin.x, 0.75f, 1e-4f);
    s.Scene.UI->Feed(InputEvent::Move(s.Scene.Screen({300, 640})));
    s.Scene.UI->Feed(InputEvent::Move(s.Scene.Screen({100, 640}))); // past the start: clamped
    s.Scene.UI->Feed(InputEvent::Up(s.Scene.Screen({100, 640})));
    EXPECT_NEAR(s.S->Value(), 0.f, 1e-4f);
    // The press gives 0.75, the first move (300 - 160) / 400 = 0.35 and the second 0. The release
    // at the same point changes nothing and adds no entry.
    ASSERT_EQ(s.Values.size(), 3u);
    EXPECT_NEAR(s.Values[1], 0.35f, 1e-4f);
}

TEST(Slider, FollowsThePointerWithoutADragThreshold)
{
    SliderScene s;
    s.Scene.UI->Feed(InputEvent::Down(s.Scene.Screen({360, 640})));
    s.Scene.UI->Feed(InputEvent::Move(s.Scene.Screen({364, 640}))); // 4 px: under the threshold
    // (364 - 160) / 400 = 0.51, up from 0.5 at the press.
    EXPECT_NEAR(s.S->Value(), 0.51f, 1e-4f);
    s.Scene.UI->Feed(InputEvent::Up(s.Scene.Screen({364, 640})));
}

TEST(Slider, ArrowKeysStepWhileSelected)
{
    SliderScene s;
    s.S->MinValue = 0;
    s.S->MaxValue = 10;
    s.S->WholeNumbers = true;
    s.S->SetValue(5);
    // Keys need a selected widget, and no press has selected the slider here.
    s.S->Select();
    s.Scene.UI->Feed(InputEvent::KeyPress(UIKey::Right));
    s.Scene.UI->Feed(InputEvent::KeyPress(UIKey::Right));
    s.Scene.UI->Feed(InputEvent::KeyPress(UIKey::Left));
    // 5 goes to 6, 7 and back to 6, one whole step a key.
    EXPECT_EQ(s.S->Value(), 6);
    // Values set from code are kept in range too: 42 stops at 10, and 3.4 becomes the whole number
    // 3.
    s.S->SetValue(42);
    EXPECT_EQ(s.S->Value(), 10);
    s.S->SetValue(3.4f);
    EXPECT_EQ(s.S->Value(), 3);
}

TEST(Slider, ReversedDirectionFillsFromTheEnd)
{
    SliderScene s;
    s.S->Direction = Slider::SliderDirection::RightToLeft;
    s.Scene.UI->Feed(InputEvent::Down(s.Scene.Screen({460, 640})));
    // The press is 0.75 along from the left, so the value is 1 - 0.75 = 0.25, and the fill covers
    // the stretch from 0.75 to the right end.
    EXPECT_NEAR(s.S->Value(), 0.25f, 1e-4f);
    EXPECT_NEAR(s.Fill->Rect().anchorMin.x, 0.75f, 1e-4f);
    EXPECT_NEAR(s.Fill->Rect().anchorMax.x, 1.f, 1e-4f);
}

} // namespace
} // namespace rp
