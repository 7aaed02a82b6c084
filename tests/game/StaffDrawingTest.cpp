// The level's staff as drawn: beams of a beamed group are joined from the first stem to the last,
// with no seam between neighbouring pieces, and reach neither left of the first stem nor right of
// the last, at every fraction of a pixel the scrolling puts them on. Checked on the pixels of the
// rendered frame, written out as a PNG and read back (one of each group stays in the build
// folder's screenshots/staff-beams).

#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "game/GameFeature.h"
#include "game/UIAlienMainForm.h"
#include "score/BaseNote.h"
#include "score/Json2Notation.h"
#include "score/NotationPlayer.h"
#include "score/ScoreComponents.h"
#include "support/Picture.h"
#include "support/ScratchDir.h"
#include "support/TestServices.h"
#include "ui/UiComponents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rp::test {
namespace {

constexpr int kWidth = 720, kHeight = 1280;

// Eighths, sixteenths, an eighth and two sixteenths, two sixteenths and an eighth, a dotted
// eighth and a sixteenth, and eighth triplets: every way pieces beam.
constexpr const char* kBeamedScore =
    R"({"BPM": 60, "StartOffset": 0, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [
  {"Pitch": 38, "Duration": 240, "Time": 0}, {"Pitch": 38, "Duration": 240, "Time": 0.25},
  {"Pitch": 38, "Duration": 120, "Time": 0.5}, {"Pitch": 38, "Duration": 120, "Time": 0.625},
  {"Pitch": 38, "Duration": 120, "Time": 0.75}, {"Pitch": 38, "Duration": 120, "Time": 0.875},
  {"Pitch": 38, "Duration": 240, "Time": 1}, {"Pitch": 38, "Duration": 120, "Time": 1.25},
  {"Pitch": 38, "Duration": 120, "Time": 1.375},
  {"Pitch": 38, "Duration": 120, "Time": 1.5}, {"Pitch": 38, "Duration": 120, "Time": 1.625},
  {"Pitch": 38, "Duration": 240, "Time": 1.75},
  {"Pitch": 38, "Duration": 360, "Time": 2}, {"Pitch": 38, "Duration": 120, "Time": 2.375},
  {"Pitch": 38, "Duration": 160, "Time": 2.5}, {"Pitch": 38, "Duration": 160, "Time": 2.6667},
  {"Pitch": 38, "Duration": 160, "Time": 2.8333}]})";

bool Ink(uint32_t argb)
{
    return ((argb >> 16) & 255) > 200 && ((argb >> 8) & 255) > 200 && (argb & 255) > 200;
}

class StaffDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHost = std::make_unique<HeadlessHost>(RP_BUILD_DATA);
        ComponentRegistry& registry = mHost->GetWorld().Registry();
        RegisterUIComponents(registry);
        RegisterUiComponents(registry);
        RegisterScoreComponents(registry);
        RegisterGameComponents(registry, GameEntry::Context());
        auto renderer = SdlRenderer::CreateOffscreen(kWidth, kHeight);
        ASSERT_TRUE(renderer) << renderer.error();
        mRenderer = std::move(*renderer);
        mUI = std::make_unique<UISystem>(mHost->GetWorld(), mRenderer.get());
        GameEntry::Event = Node::Create("Event")->AddComponent<EventComponent>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        auto form = mHost->GetWorld().Assets().LoadTemplate("ui/forms/UIAlienMainForm.json");
        ASSERT_TRUE(form) << form.error();
        auto made = form->Instantiate(canvas, registry);
        ASSERT_TRUE(made) << made.error();
        mHost->Step(1.0f / 60); // opens the form
        auto* hud = (*made)->GetComponent<UIAlienMainForm>();
        ASSERT_NE(hud, nullptr);
        mPlayer = hud->Player.Get();
        ASSERT_NE(mPlayer, nullptr);
        mPlayer->ClearNotation();
        mPlayer->CreateNotation(Json2Notation::JsonToData(kBeamedScore));
    }
    void TearDown() override
    {
        mUI.reset();
        mHost.reset();
    }

    // The frame as a PNG reads it back.
    Picture Frame()
    {
        mHost->Step(1.0f / 60);
        const auto file = mDir.Path() / "frame.png";
        EXPECT_TRUE(mRenderer->SaveScreenshot(file));
        return ReadPng(file);
    }

    struct Span {
        float Left = 0, Right = 0, Top = 0, Bottom = 0; // screen pixels, y down
    };
    static Span Screen(Node* node)
    {
        const Rect r = UIGeometry::Of(node).WorldBounds();
        return {r.X, r.XMax(), float(kHeight) - r.YMax(), float(kHeight) - r.Y};
    }
    static Node* Part(BaseNote& note, const std::string& name)
    {
        Node* glyph = note.GetNode()->Find(note.ShownGlyph());
        Node* part = glyph ? glyph->Find(name) : nullptr;
        return part && part->ActiveInHierarchy() ? part : nullptr;
    }
    // The runs of beamed pieces in the window, in row order.
    std::vector<std::vector<BaseNote*>> Groups() const
    {
        std::vector<std::vector<BaseNote*>> out;
        for (const auto& ref : mPlayer->Visuals()) {
            BaseNote* note = ref.Get();
            if (!note || !note->item || note->item->isRest) continue;
            if (note->connectL && !out.empty())
                out.back().push_back(note);
            else if (note->connectR)
                out.push_back({note});
        }
        return out;
    }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    std::unique_ptr<SdlRenderer> mRenderer;
    std::unique_ptr<UISystem> mUI;
    NotationPlayer* mPlayer = nullptr;
    ScratchDir mDir{"rp-staff"};
};

TEST_F(StaffDrawingTest, BeamsJoinFromFirstToLastStemAtEveryFractionOfAPixel)
{
    Node* container = mPlayer->connect.Get();
    ASSERT_NE(container, nullptr);
    const auto groups = Groups();
    // 8 8 | 16 16 16 16 | 8 16 16 | 16 16 8 | 8. 16 | triplet.
    ASSERT_EQ(groups.size(), 6u);
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto& group = groups[g];
        // The group near the screen's left, then scrolled on by tenths of a pixel.
        const float base = 200.0f - group.front()->GetNode()->Rect().anchoredPosition.x;
        for (int step = 0; step < 20; ++step) {
            container->Rect().anchoredPosition.x = base - 0.1f * float(step);
            const Picture frame = Frame();
            ASSERT_EQ(frame.Width, kWidth);
            // One frame of each group, a third of a pixel off, stays for a person to look at.
            if (step == 3) {
                const auto keep = std::filesystem::path(RP_BUILD_DATA).lexically_normal().parent_path() /
                                  "screenshots" / "staff-beams";
                std::filesystem::create_directories(keep);
                std::filesystem::copy_file(mDir.Path() / "frame.png", keep / ("group-" + std::to_string(g) + ".png"),
                                           std::filesystem::copy_options::overwrite_existing);
            }
            auto at = [&](int x, int y) { return frame.Pixels[size_t(y) * size_t(kWidth) + size_t(x)]; };
            for (size_t i = 0; i + 1 < group.size(); ++i) {
                Node* leftStem = Part(*group[i], "stem");
                Node* rightStem = Part(*group[i + 1], "stem");
                ASSERT_TRUE(leftStem && rightStem) << g << "/" << i;
                const Span a = Screen(leftStem), b = Screen(rightStem);
                for (int level = 0; level < 3; ++level) {
                    Node* out = Part(*group[i], "beamR" + std::to_string(level));
                    Node* in = Part(*group[i + 1], "beamL" + std::to_string(level));
                    if (!out || !in) continue;
                    const Span beam = Screen(out);
                    const int y = int(std::floor((beam.Top + beam.Bottom) / 2));
                    // Every pixel from inside the left stem to inside the right one is the beam.
                    for (int x = int(std::ceil(a.Left)); x < int(std::floor(b.Right)); ++x)
                        ASSERT_TRUE(Ink(at(x, y))) << "seam in group " << g << " piece " << i << " beam " << level
                                                   << " at x " << x << ", scrolled " << step * 0.1f;
                }
            }
            // Nothing of a beam stands out beyond the group's outer stems.
            const Span first = Screen(Part(*group.front(), "stem"));
            const Span last = Screen(Part(*group.back(), "stem"));
            for (int level = 0; level < 3; ++level) {
                if (Node* beam = Part(*group.back(), "beamL" + std::to_string(level))) {
                    const Span s = Screen(beam);
                    const int y = int(std::floor((s.Top + s.Bottom) / 2));
                    for (int x = int(std::ceil(last.Right)) + 1; x < int(std::ceil(last.Right)) + 5; ++x)
                        EXPECT_FALSE(Ink(at(x, y))) << "beam " << level << " past the last stem of group " << g
                                                    << " at x " << x << ", scrolled " << step * 0.1f;
                }
                if (Node* beam = Part(*group.front(), "beamR" + std::to_string(level))) {
                    const Span s = Screen(beam);
                    const int y = int(std::floor((s.Top + s.Bottom) / 2));
                    for (int x = int(std::floor(first.Left)) - 5; x < int(std::floor(first.Left)) - 1; ++x)
                        EXPECT_FALSE(Ink(at(x, y))) << "beam " << level << " before the first stem of group " << g
                                                    << " at x " << x << ", scrolled " << step * 0.1f;
                }
            }
        }
    }
}

} // namespace
} // namespace rp::test
