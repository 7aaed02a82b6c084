/*
 * Lays a whole score out as rows of bars and saves it as a picture. The notation player first
 * builds its usual single long strip in a headless world; its visuals are then grouped into bars,
 * and the bars are moved onto rows that fill the picture's width. Only once the number of rows is
 * known can the height be computed and the offscreen renderer created. Failures come back as error
 * text.
 */
#include "score/ScoreSheet.h"

#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "framework/GameEntry.h"
#include "score/NotationPlayer.h"
#include "score/NoteVisuals.h"

#include <limits>
#include "score/ScoreComponents.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace rp {

namespace {

constexpr float kMargin = 40.0f;
constexpr float kRowUnits = 360.0f; // height of one system in layout units
constexpr float kStaffY = -30.0f;   // the single staff line runs through the noteheads
const Color kPaper = Color::FromBytes(0x1b, 0x23, 0x40);
const Color kStaff = Color::FromBytes(0x8a, 0x94, 0xb8);

Node* MakeImage(const std::string& name, Node* parent, Color color)
{
    Node* node = Node::Create(name, parent);
    auto* image = node->AddComponent<Image>();
    image->SetColor(color);
    image->RaycastTarget = false;
    return node;
}

} // namespace

tl::expected<void, std::string> ScoreSheet::Render(const NoteData& data, const std::filesystem::path& png,
                                                   const Options& options)
{
    const auto notesFolder = options.DataDir / "game" / "notes";
    auto templates = NoteTemplates::LoadFolder(notesFolder);
    if (!templates) return tl::unexpected("note templates: " + templates.error());
    // The scale test is written as a negated range so that NaN is refused too. The lower width
    // bound leaves 120 pixels between the margins, which keeps the row capacity positive.
    if (options.Width < 200 || options.Width > 16000 || !(options.Scale > 0.05f && options.Scale <= 4.0f))
        return tl::unexpected(std::string("picture width or scale out of range"));

    HeadlessHost host(options.DataDir);
    World& world = host.GetWorld();
    // Both registrations must precede CreateNotation, because templates find their components by
    // name.
    RegisterUIComponents(world.Registry());
    RegisterScoreComponents(world.Registry());

    Node* sheet = Node::Create("Sheet");
    sheet->AddComponent<Canvas>();
    Node* paper = MakeImage("Paper", sheet, kPaper);
    // Anchors at opposite corners with no extra size stretch the paper over the whole sheet.
    paper->Rect().anchorMin = {0, 0};
    paper->Rect().anchorMax = {1, 1};
    paper->Rect().sizeDelta = {0, 0};

    Node* playerNode = Node::Create("Player", sheet);
    auto* player = playerNode->AddComponent<NotationPlayer>();
    player->templates = *templates;
    // A sheet shows the whole score at once.
    player->WindowBehind = std::numeric_limits<float>::infinity();
    player->WindowAhead = std::numeric_limits<float>::infinity();
    // The player gets a copy of its own, so the caller's score stays untouched.
    auto copy = std::make_shared<NoteData>(data);
    player->CreateNotation(copy);
    Node* container = player->connect.Get();
    if (!container) return tl::unexpected(std::string("the player has no container"));

    // Bars in order: the visuals up to and including each bar line.
    struct Bar {
        std::vector<Node*> Nodes;
        float Start = 0, End = 0;
    };
    // There is one open bar from the start; a bar line joins the bar it closes and opens the next.
    std::vector<Bar> bars(1);
    const std::vector<Node*> children = container->Children();
    for (Node* child : children) {
        Bar& bar = bars.back();
        const float x = child->Rect().anchoredPosition.x;
        if (bar.Nodes.empty()) bar.Start = x;
        bar.Nodes.push_back(child);
        // A piece with its pivot at the left edge reaches x plus its width, so x 256 and width 256
        // end at 512. Other visuals count only by their x.
        const bool isPiece = child->Rect().pivot.x == 0.0f;
        bar.End = std::max(bar.End, isPiece ? x + child->Rect().sizeDelta.x : x);
        if (child->Name == "SetionLine") bars.emplace_back();
    }
    // A score ending in a bar line leaves an empty bar open, and so does an empty container.
    if (bars.back().Nodes.empty()) bars.pop_back();

    // Margins are in pixels but bars in layout units: width 2000 at scale 0.5 gives (2000 - 80) /
    // 0.5 = 3840 units.
    const float capacity = (options.Width - 2 * kMargin) / options.Scale;
    std::vector<Node*> rows;
    float rowStart = 0, rowUsed = 0;
    auto newRow = [&](float start) {
        Node* row = Node::Create("System" + std::to_string(rows.size()), sheet);
        RectTransform& r = row->Rect();
        r.anchorMin = r.anchorMax = {0, 1};
        r.pivot = {0, 1};
        // rows.size() is still this row's index here. At scale 0.5 the second row sits at -(40 +
        // 360 * 0.5) = -220.
        r.anchoredPosition = {kMargin, -(kMargin + rows.size() * kRowUnits * options.Scale)};
        r.sizeDelta = {capacity, kRowUnits};
        // Scaling the row lets its contents keep their layout units.
        r.localScale = {options.Scale, options.Scale, 1};
        Node* staff = MakeImage("Staff", row, kStaff);
        staff->Rect().anchorMin = {0, 0.5f};
        staff->Rect().anchorMax = {1, 0.5f};
        staff->Rect().pivot = {0.5f, 0.5f};
        staff->Rect().anchoredPosition = {0, kStaffY};
        staff->Rect().sizeDelta = {0, 2};
        rows.push_back(row);
        rowStart = start;
        rowUsed = 0;
    };
    for (const Bar& bar : bars) {
        const float width = bar.End - bar.Start;
        // Bars are never split. With capacity 3840 and adjoining bars of 1024, three fill 3072 and
        // the fourth opens a new row; a bar wider than the capacity gets a row to itself and runs
        // past its end.
        if (rows.empty() || (rowUsed > 0 && rowUsed + width > capacity)) newRow(bar.Start);
        for (Node* node : bar.Nodes) {
            node->SetParent(rows.back());
            // Positions on the long strip become relative to the row's first bar; newRow must
            // already have set rowStart.
            node->Rect().anchoredPosition.x -= rowStart;
        }
        rowUsed = bar.End - rowStart;
    }
    // An empty score still yields one bare staff.
    if (rows.empty()) newRow(0);

    const int height = static_cast<int>(std::ceil(2 * kMargin + rows.size() * kRowUnits * options.Scale));
    if (height > 60000) return tl::unexpected(std::string("score too long for one picture"));
    auto renderer = SdlRenderer::CreateOffscreen(options.Width, height);
    if (!renderer) return tl::unexpected("renderer: " + renderer.error());
    UISystem ui(world, renderer->get());
    // Automatic drawing is off, so the step below only advances the world and the picture is drawn
    // once, explicitly.
    ui.RenderEachFrame = false;
    ui.ClearColor = kPaper;
    host.Step(0.0f);
    ui.Render();
    if (!(*renderer)->SaveScreenshot(png)) return tl::unexpected("cannot write " + png.string());
    // The UI system and renderer are still alive at this point; they are destroyed on return,
    // before the host.
    world.Shutdown();
    return {};
}

} // namespace rp
