/*
 * Checks rich text twice: first as parsed data, then as drawn pixels. The table cases compare the
 * stripped text and the coloured ranges that ParseRichText returns for each markup string. The
 * drawing test puts tagged text through a Text component in a real scene and counts pixels of each
 * colour.
 */
#include <gtest/gtest.h>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "UiTestKit.h"

namespace rp {
namespace {

struct Span {
    // Half-open byte offsets into the plain text, not characters: in the Chinese case two
    // characters of three UTF-8 bytes each come first, so "100" is 6 to 9.
    size_t Begin, End;
    uint32_t Rgb;
};

struct RichCase {
    const char* Name;
    std::string Markup;
    std::string Plain;
    std::vector<Span> Spans;
};

class RichTextCases : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextCases, StripsTagsAndKeepsColours)
{
    const RichCase& c = GetParam();
    RichTextResult r = ParseRichText(c.Markup);
    EXPECT_EQ(r.Plain, c.Plain);
    // Must stop the test on a mismatch, since the loop indexes both vectors by the expected count.
    ASSERT_EQ(r.Spans.size(), c.Spans.size());
    for (size_t i = 0; i < c.Spans.size(); ++i) {
        EXPECT_EQ(r.Spans[i].Begin, c.Spans[i].Begin) << i;
        EXPECT_EQ(r.Spans[i].End, c.Spans[i].End) << i;
        // Rounds to nearest; plain truncation could turn 162 / 255 back into 161.
        auto b = [](float v) { return static_cast<uint32_t>(v * 255.f + 0.5f); };
        EXPECT_EQ((b(r.Spans[i].Colour.r) << 16) | (b(r.Spans[i].Colour.g) << 8) | b(r.Spans[i].Colour.b),
                  c.Spans[i].Rgb)
            << i;
    }
}

// Text outside colour tags yields no span, and closing an inner tag resumes the outer colour as a
// new span, hence three in "Nested".
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextCases,
    ::testing::Values(RichCase{"Plain", "no tags", "no tags", {}},
                      RichCase{"OneColour", "a<color=#ff0000>bc</color>d", "abcd", {{1, 3, 0xff0000}}},
                      RichCase{"Nested",
                               "<color=#0000ff>x<color=#00ff00>y</color>z</color>",
                               "xyz",
                               {{0, 1, 0x0000ff}, {1, 2, 0x00ff00}, {2, 3, 0x0000ff}}},
                      RichCase{"NamedAndUnclosed", "<color=red>go", "go", {{0, 2, 0xff0000}}},
                      RichCase{"StyleTagsRemoved", "<b>big</b> <i>it</i> <size=40>s</size>", "big it s", {}},
                      RichCase{"UnknownTagsStay", "1 < 2 and <tag>", "1 < 2 and <tag>", {}},
                      RichCase{"BadColourStays", "<color=nope>x", "<color=nope>x", {}},
                      RichCase{"Chinese", "得分<color=#ffa200>100</color>分", "得分100分", {{6, 9, 0xffa200}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(RichText, DrawsEachPieceInItsColour)
{
    test::ScratchDir dir{"rp-ui"};
    test::UiScene s(dir.Path(), true);
    Node* panel = s.Panel("Panel", nullptr, {360, 640}, {600, 120}, Color::White());
    Node* label = Node::Create("Label", panel);
    label->Rect().Stretch();
    auto* t = label->AddComponent<Text>();
    t->RichText = true;
    t->FontSize = 60;
    t->SetColor(Color::Black());
    t->SetText("<color=#ff0000>■■■</color>■■■");
    s.UI->Render();
    auto px = s.Renderer->ReadPixels();
    int red = 0, black = 0;
    // The panel's area: 640 ± 60 by 360 ± 300.
    for (int y = 580; y < 700; ++y)
        for (int x = 60; x < 660; ++x) {
            // Canvas y runs up while pixel rows run down, so y = 580 reads row 699; the mask drops
            // the top byte.
            uint32_t v = px[static_cast<size_t>(1279 - y) * 720 + x] & 0xffffff;
            if (v == 0xff0000) ++red;
            if (v == 0x000000) ++black;
        }
    EXPECT_GT(red, 1000);
    EXPECT_GT(black, 1000);
    EXPECT_NEAR(red, black, black / 5); // three squares each
    EXPECT_EQ(t->PlainText(), "■■■■■■");
}

} // namespace
} // namespace rp
