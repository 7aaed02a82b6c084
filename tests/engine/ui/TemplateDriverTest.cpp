/*
 * A whole form is built from a JSON template in an offscreen scene and then worked by path, as a
 * user would, through an AutomationDriver. Each test makes its own FormScene, so what one test
 * types, hides or scrolls is not there for the next. Driver calls and script lines hand back a
 * result that either holds or carries an error text, and the tests check both sides. Outcomes are
 * read from the components themselves, through the driver, or from the renderer's pixels after a
 * screenshot. The positions in the pixel checks follow from the rects in kForm on an output 720
 * wide and 1280 high, so moving an element there means working them out again.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Template.h"
#include "engine/World.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UiTestKit.h"

namespace rp {
namespace {

// A small form as a template: a title, a name field, a toggle, a slider, a list and two buttons.
constexpr const char* kForm = R"json({
  "name": "UITestForm",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [{"type": "Canvas", "fields": {"SortingOrder": 10}}],
  "children": [
    {"name": "Bg", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
     "components": [{"type": "Image", "fields": {"Color": "#fff4d6"}}]},
    {"name": "Title", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -40], "sizeDelta": [-80, 80]},
     "components": [{"type": "Text", "fields": {"Text": "节奏练习", "FontSize": 48, "Color": "#3a2c1a", "Alignment": "MiddleCenter", "RaycastTarget": false}}]},
    {"name": "InputName", "rect": {"anchoredPosition": [0, 300], "sizeDelta": [520, 96]},
     "components": [{"type": "Image", "fields": {"Color": "#ffffff"}},
                    {"type": "InputField", "fields": {"TextComponent": {"ref": "InputName/Text"}, "Placeholder": {"ref": "InputName/Placeholder"}, "CharacterLimit": 8}}],
     "children": [
       {"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-32, 0]},
        "components": [{"type": "Text", "fields": {"Color": "#222222", "Alignment": "MiddleLeft", "HorizontalOverflow": "Overflow"}}]},
       {"name": "Placeholder", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-32, 0]},
        "components": [{"type": "Text", "fields": {"Text": "请输入昵称", "Color": "#999999", "Alignment": "MiddleLeft"}}]}]},
    {"name": "TglMusic", "rect": {"anchoredPosition": [-200, 150], "sizeDelta": [88, 88]},
     "components": [{"type": "Image", "fields": {"Color": "#cccccc"}},
                    {"type": "Toggle", "fields": {"Graphic": {"ref": "TglMusic/Check"}, "IsOn": true}}],
     "children": [{"name": "Check", "rect": {"sizeDelta": [48, 48]}, "components": [{"type": "Image", "fields": {"Color": "#2a9d8f"}}]}]},
    {"name": "SldVolume", "rect": {"anchoredPosition": [100, 150], "sizeDelta": [400, 40]},
     "components": [{"type": "Image", "fields": {"Color": "#dddddd"}},
                    {"type": "Slider", "fields": {"FillRect": {"ref": "SldVolume/Fill"}, "Value": 0.5}}],
     "children": [{"name": "Fill", "rect": {"sizeDelta": [0, 0]}, "components": [{"type": "Image", "fields": {"Color": "#f4a261"}}]}]},
    {"name": "List", "rect": {"anchoredPosition": [0, -150], "sizeDelta": [600, 300]},
     "components": [{"type": "Image", "fields": {"Color": "#eeeeee"}}, {"type": "RectMask"},
                    {"type": "ScrollRect", "fields": {"Content": {"ref": "List/Content"}, "Horizontal": false}}],
     "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "VerticalLayoutGroup", "fields": {"Spacing": 10, "Padding": [10, 10, 10, 10], "ChildControlWidth": true, "ChildForceExpandWidth": true}},
                                  {"type": "ContentSizeFitter", "fields": {"VerticalFit": "PreferredSize"}}],
                   "children": [
                     {"name": "Item1", "rect": {"sizeDelta": [0, 120]}, "components": [{"type": "Image", "fields": {"Color": "#e76f51"}}]},
                     {"name": "Item2", "rect": {"sizeDelta": [0, 120]}, "components": [{"type": "Image", "fields": {"Color": "#e9c46a"}}]},
                     {"name": "Item3", "rect": {"sizeDelta": [0, 120]}, "components": [{"type": "Image", "fields": {"Color": "#2a9d8f"}}]}]}]},
    {"name": "BtnOk", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [-150, 120], "sizeDelta": [240, 96]},
     "components": [{"type": "Image", "fields": {"Color": "#2a9d8f"}}, {"type": "Button"}],
     "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "fields": {"Text": "确定", "Color": "#ffffff", "Alignment": "MiddleCenter", "FontSize": 36}}]}]},
    {"name": "BtnClose", "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [150, 120], "sizeDelta": [240, 96]},
     "components": [{"type": "Image", "fields": {"Color": "#e76f51"}}, {"type": "Button", "fields": {"Interactable": false}}],
     "children": [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                   "components": [{"type": "Text", "fields": {"Text": "关闭", "Color": "#ffffff", "Alignment": "MiddleCenter", "FontSize": 36}}]}]}
  ]
})json";

// The form, its scene and a driver for it. Member order matters: the scene is given the
// directory's path, and the driver the scene's host and UI, so each is built after what it needs
// and destroyed before it.
struct FormScene {
    test::ScratchDir Dir{"rp-ui"};
    test::UiScene Scene{Dir.Path(), true};
    AutomationDriver Driver{Scene.Host, *Scene.UI};
    Node* Form = nullptr;
    // Throws on failure because gtest's ASSERT macros return from the function, which a
    // constructor does not allow. The thrown text is the template's own error, so a mistake in
    // kForm fails the test with its reason.
    FormScene()
    {
        auto t = Template::Load(kForm, "UITestForm.json");
        if (!t) throw std::runtime_error(t.error());
        auto n = t->Instantiate(Scene.Root);
        if (!n) throw std::runtime_error(n.error());
        Form = *n;
        // One frame runs before a test sees the form.
        Scene.Host.Step(1.f / 60);
    }
};

// Compares the live components with the values written in kForm, one field of each kind: number,
// string, enum, bool, and references to other nodes.
TEST(UiTemplate, FieldsAndReferencesAreSet)
{
    FormScene f;
    auto* canvas = f.Form->GetComponent<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->SortingOrder, 10);
    auto* title = f.Form->Find("Title")->GetComponent<Text>();
    EXPECT_EQ(title->Content(), "节奏练习");
    EXPECT_EQ(title->FontSize, 48);
    EXPECT_EQ(title->Alignment, TextAnchor::MiddleCenter);
    EXPECT_FALSE(title->RaycastTarget);
    auto* input = f.Form->Find("InputName")->GetComponent<InputField>();
    // A ref path starts at the form's root, not at the node that holds the field: InputName itself
    // says "InputName/Text". It ends up as the Text component on that node, since the field wants
    // a Text.
    EXPECT_EQ(input->TextComponent.Get(), f.Form->Find("InputName/Text")->GetComponent<Text>());
    EXPECT_EQ(input->CharacterLimit, 8);
    auto* toggle = f.Form->Find("TglMusic")->GetComponent<Toggle>();
    EXPECT_TRUE(toggle->IsOn());
    // IsOn from the template has to reach the Graphic too, so the check mark shows without a
    // click.
    EXPECT_TRUE(f.Form->Find("TglMusic/Check")->GetComponent<Image>()->Shown());
    EXPECT_FLOAT_EQ(f.Form->Find("SldVolume")->GetComponent<Slider>()->Value(), 0.5f);
    // The slider moves its fill by the anchor. The fill's sizeDelta is zero, so its width comes
    // from the anchors alone, and value 0.5 gives half the slider.
    EXPECT_FLOAT_EQ(f.Form->Find("SldVolume/Fill")->Rect().anchorMax.x, 0.5f);
    EXPECT_FALSE(f.Form->Find("BtnClose")->GetComponent<Button>()->Interactable);
}

// A wrong enum word passes Load, since the JSON itself is well formed, and is reported by
// Instantiate, where the field is set. The error has to name both the field and the words it
// accepts.
TEST(UiTemplate, BadFieldValuesAreReportedWithThePlace)
{
    auto t = Template::Load(R"({"name": "F", "components": [{"type": "Text", "fields": {"Alignment": "Centre"}}]})",
                            "bad.json");
    ASSERT_TRUE(t);
    test::UiScene s;
    auto n = t->Instantiate(s.Root);
    ASSERT_FALSE(n);
    EXPECT_NE(n.error().find("Alignment"), std::string::npos) << n.error();
    EXPECT_NE(n.error().find("MiddleCenter"), std::string::npos) << n.error(); // names what is allowed
}

TEST(AutomationDriver, ClicksTypesAndReads)
{
    FormScene f;
    auto* ok = f.Form->Find("BtnOk")->GetComponent<Button>();
    int clicks = 0;
    // The handler counts through a reference, so clicks has to live as long as clicks on the
    // button can come.
    ok->OnClick.Add(Handler<void()>(HandlerToken(1), [&] { ++clicks; }));
    ASSERT_TRUE(f.Driver.Click("UITestForm/BtnOk"));
    EXPECT_EQ(clicks, 1);
    // Clicking the label inside the button is the same click.
    ASSERT_TRUE(f.Driver.Click("UITestForm/BtnOk/Label"));
    EXPECT_EQ(clicks, 2);

    // Ten characters go in and the first eight stay. The limit counts characters, not bytes: these
    // take three bytes each in UTF-8, so the text kept is 24 bytes long.
    ASSERT_TRUE(f.Driver.Type("UITestForm/InputName", "小明同学你好呀朋友们"));
    EXPECT_EQ(*f.Driver.Text("UITestForm/InputName"), "小明同学你好呀朋"); // limited to 8
    // The placeholder is hidden by its Text no longer being shown, while its node stays active. A
    // check on the node alone would not notice the difference.
    EXPECT_EQ(*f.Driver.Active("UITestForm/InputName/Placeholder"), true);
    EXPECT_FALSE(f.Form->Find("InputName/Placeholder")->GetComponent<Text>()->Shown());
    EXPECT_EQ(*f.Driver.Text("UITestForm/Title"), "节奏练习");

    // Typing again appends, wherever the click put the caret.
    f.Form->Find("InputName")->GetComponent<InputField>()->SetText("abcdefg");
    // The click on another element takes the focus off the field, so the Type below has to enter
    // it afresh. Seven characters plus "h" make eight, just within the limit.
    ASSERT_TRUE(f.Driver.Click("UITestForm/BtnOk"));
    ASSERT_TRUE(f.Driver.Type("UITestForm/InputName", "h"));
    EXPECT_EQ(*f.Driver.Text("UITestForm/InputName"), "abcdefgh");

    // The template starts the toggle on, so a single click turns it off.
    ASSERT_TRUE(f.Driver.Click("UITestForm/TglMusic"));
    EXPECT_FALSE(f.Form->Find("TglMusic")->GetComponent<Toggle>()->IsOn());
}

// Three reasons for a click to fail, each with its own message: no such path, a node that is
// switched off, and another element in the way. The button is put back after each, and the last
// click shows that nothing lingers.
TEST(AutomationDriver, FailuresSayWhatWentWrong)
{
    FormScene f;
    auto missing = f.Driver.Click("UITestForm/BtnNope");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("no element"), std::string::npos);
    f.Form->Find("BtnOk")->SetActive(false);
    auto inactive = f.Driver.Click("UITestForm/BtnOk");
    ASSERT_FALSE(inactive);
    EXPECT_NE(inactive.error().find("not active"), std::string::npos);
    f.Form->Find("BtnOk")->SetActive(true);
    // A panel over the button: the click lands on the panel and the driver says so.
    Node* cover = f.Scene.Panel("Cover", f.Form, {360, 640}, {720, 1280}, Color(0, 0, 0, 0.5f));
    auto covered = f.Driver.Click("UITestForm/BtnOk");
    ASSERT_FALSE(covered);
    EXPECT_NE(covered.error().find("covered by"), std::string::npos) << covered.error();
    // Removed at once, so the click that follows meets the button again without a frame in
    // between.
    Node::DestroyImmediate(cover);
    EXPECT_TRUE(f.Driver.Click("UITestForm/BtnOk"));
}

TEST(AutomationDriver, DragScrollsTheList)
{
    FormScene f;
    // The layout group and the size fitter give the content its height: three items of 120, two
    // gaps of 10 and 10 of padding at top and bottom make 400.
    Node* content = f.Form->Find("List/Content");
    // A positive y drags upwards, which raises the content and brings later items into view.
    ASSERT_TRUE(f.Driver.Drag("UITestForm/List", 0, 60));
    EXPECT_GT(content->Rect().anchoredPosition.y, 50);
    // The list goes on moving after the release: a drag of 60 ends at the limit of 100 once time
    // has passed.
    ASSERT_TRUE(f.Driver.Step(3));
    // Content 400 tall in a 300 view: at most 100 of travel once at rest.
    EXPECT_NEAR(content->Rect().anchoredPosition.y, 100, 0.5f);
}

// Runs a script line by line, with a verb added by the test among the built-in ones, then lines
// that must fail. The failing lines rely on the state the script leaves behind.
TEST(AutomationDriver, ScriptLinesAndRegisteredVerbs)
{
    FormScene f;
    std::vector<std::string> pads;
    // A registered verb gets only the words after its name: "pad-stroke left" arrives as one
    // argument, "left". An empty result means success.
    f.Driver.RegisterVerb("pad-stroke", [&](const std::vector<std::string>& a) -> AutomationDriver::Result {
        pads.push_back(a.empty() ? "" : a[0]);
        return {};
    });
    // The test makes no "out" folder itself, so the screenshot verb has to.
    auto shot = f.Dir.Path() / "out" / "form.png";
    // Comments and blank lines must succeed as well. Quotes keep "Ann Lee" one argument, and its
    // seven characters fit the field's limit of eight. BtnClose cannot be pressed but is still
    // active, which is what expect-active looks at.
    std::vector<std::string> script = {
        "# a comment",
        "",
        "step 0.5",
        "type UITestForm/InputName \"Ann Lee\"",
        "expect-text UITestForm/InputName \"Ann Lee\"",
        "click UITestForm/BtnOk",
        "expect-active UITestForm/BtnClose true",
        "pad-stroke left",
        "screenshot " + shot.string(),
    };
    // A failing line does not stop the loop, so one run reports every bad line. The error is read
    // only when there is one.
    for (auto& line : script) {
        auto r = f.Driver.RunLine(line);
        EXPECT_TRUE(r) << line << ": " << (r ? "" : r.error());
    }
    EXPECT_EQ(pads, (std::vector<std::string>{"left"}));
    EXPECT_TRUE(std::filesystem::exists(shot));

    // A line that must fail, and a part of the message it must give.
    struct Bad {
        const char* Line;
        const char* Message;
    };
    // "Bob" fails against the "Ann Lee" typed by the script above. The unclosed quote is reported
    // even though no element X exists, so the line is split into words before the path is looked
    // up. The drag has only one of its two distances.
    for (Bad b : {Bad{"fly away", "unknown verb"}, Bad{"step", "usage"}, Bad{"step soon", "not a number"},
                  Bad{"expect-text UITestForm/InputName Bob", "shows \"Ann Lee\""}, Bad{"type X \"open", "unclosed"},
                  Bad{"drag UITestForm/List 1", "usage"}}) {
        auto r = f.Driver.RunLine(b.Line);
        ASSERT_FALSE(r) << b.Line;
        EXPECT_NE(r.error().find(b.Message), std::string::npos) << r.error();
    }
}

TEST(AutomationDriver, FormScreenshotShowsItsParts)
{
    FormScene f;
    auto file = f.Dir.Path() / "form.png";
    // UiScene turns off drawing on every frame, so the pixels read next are those of the frame
    // this call draws.
    ASSERT_TRUE(f.Driver.Screenshot(file));
    auto px = f.Scene.Renderer->ReadPixels();
    // Takes y upwards from the bottom, as the template does, while pixel rows run down from the
    // top: yUp 140 is row 1139. The mask drops alpha.
    auto at = [&](int x, int yUp) { return px[static_cast<size_t>(1279 - yUp) * 720 + x] & 0xffffff; };
    EXPECT_EQ(at(5, 5), 0xfff4d6u);     // background
    EXPECT_EQ(at(100, 140), 0x2a9d8fu); // OK button, left of its label
    // The disabled close button shows at 40 % over the background.
    uint32_t close = at(600, 140);
    // Red only: 0.4 * 231 + 0.6 * 255 = 245.4, with 2 allowed for rounding.
    EXPECT_NEAR(static_cast<int>((close >> 16) & 255), static_cast<int>(0.4 * 0xe7 + 0.6 * 0xff), 2);
    // The list's top edge is at 640 - 150 + 150 = 640. With 10 of padding the first item spans
    // 510..630, and 570 is its middle.
    EXPECT_EQ(at(360, 570), 0xe76f51u); // first list item
    EXPECT_EQ(at(440, 790), 0xf4a261u); // volume filled to half the slider (260..660)
    // Half of 400 puts the end of the fill at 460, so the two samples lie 20 to either side of it.
    EXPECT_EQ(at(480, 790), 0xddddddu);
    // Set RP_UI_KEEP_SHOT to a path to keep the picture. The colour checks above do not end the
    // test, so it is copied even when they fail.
    if (const char* keep = std::getenv("RP_UI_KEEP_SHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
}

TEST(AutomationDriver, FocusedFieldShowsItsCaretAndSelection)
{
    FormScene f;
    auto* field = f.Form->Find("InputName")->GetComponent<InputField>();
    // No blinking, so the shot cannot fall in a moment when the caret is off.
    field->CaretBlinkRate = 0;
    ASSERT_TRUE(f.Driver.Type("UITestForm/InputName", "abc"));
    ASSERT_TRUE(f.Driver.Screenshot(f.Dir.Path() / "caret.png"));
    auto px = f.Scene.Renderer->ReadPixels();
    // Field spans x 100..620 and output rows 292..388; text starts 16 in. Look for the caret: a
    // dark column just right of the text.
    auto darkColumns = [&](int x0, int x1) {
        // px is captured by reference, so later calls look at whichever shot was read last.
        int n = 0;
        for (int x = x0; x < x1; ++x) {
            int dark = 0;
            for (int y = 320; y < 360; ++y)
                if ((px[static_cast<size_t>(y) * 720 + x] & 0xff) < 0x60) ++dark;
            // The 40 rows looked at are centred on the field's middle, row 340. Text is dark too,
            // at #222222, so height is what tells the caret from a letter.
            if (dark > 20) ++n; // a tall dark run: the caret, not a glyph stroke
        }
        return n;
    };
    EXPECT_GE(darkColumns(150, 200), 1);
    if (const char* keep = std::getenv("RP_UI_KEEP_SHOT"))
        std::filesystem::copy_file(f.Dir.Path() / "caret.png", keep, std::filesystem::copy_options::overwrite_existing);
    // Selecting all paints the selection behind the text.
    f.Scene.UI->Feed(InputEvent::KeyPress(UIKey::A, KeyMods::Ctrl));
    ASSERT_TRUE(f.Driver.Screenshot(f.Dir.Path() / "sel.png"));
    px = f.Scene.Renderer->ReadPixels();
    // 9 right of where the text starts and 14 above the field's middle.
    uint32_t sel = px[static_cast<size_t>(326) * 720 + 125] & 0xffffff;
    EXPECT_NE(sel, 0xffffffu);
    // A grey pixel of a letter has equal red and blue, so it would not pass for the selection.
    EXPECT_GT(sel & 0xff, (sel >> 16) & 0xff); // bluish
    // Leaving the field hides the caret.
    ASSERT_TRUE(f.Driver.Click("UITestForm/BtnOk"));
    ASSERT_TRUE(f.Driver.Screenshot(f.Dir.Path() / "off.png"));
    px = f.Scene.Renderer->ReadPixels();
    // The text is still there, so this also shows that the column found earlier was the caret and
    // not a letter.
    EXPECT_EQ(darkColumns(150, 200), 0);
}

} // namespace
} // namespace rp
