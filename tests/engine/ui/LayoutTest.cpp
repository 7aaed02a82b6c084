/*
 * Checks the layout groups and fitters by building small node trees, running one layout pass and
 * comparing the resulting rectangles. Settings and children take effect only when UpdateLayout
 * runs, so each scene test sets everything up first and measures afterwards. Group tests measure
 * from the container's upper-left corner, while the cover tests use world bounds, which follow the
 * output size. The sizing rule of the aspect fitter is also tried alone, without a scene.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UiTestKit.h"

namespace rp {
namespace {

using test::UiScene;

// World bounds in canvas units (scale 1 at 720x1280), relative to the container's upper-left
// corner, y down: what a layout author thinks in.
Rect FromTopLeft(Node* container, Node* child)
{
    Rect c = UIGeometry::Of(container).WorldBounds();
    Rect r = UIGeometry::Of(child).WorldBounds();
    // World y grows upwards, so the distance from the top is the difference of the two upper
    // edges: a container top at 790 and a child top at 785 give y = 5.
    return {r.X - c.X, c.YMax() - r.YMax(), r.Width, r.Height};
}

// Make has to run first: until then Box holds no valid pointer and Kids is empty. Kids keeps the
// creation order, so a test can address a child by index.
struct Row {
    UiScene Scene;
    Node* Box;
    std::vector<Node*> Kids;
    template<class G>
    G* Make(std::vector<Vector2> sizes)
    {
        Box = Scene.Panel("Box", nullptr, {360, 640}, {400, 300});
        for (size_t i = 0; i < sizes.size(); ++i) {
            Node* k = Node::Create("K" + std::to_string(i), Box);
            k->Rect().sizeDelta = sizes[i];
            Kids.push_back(k);
        }
        return Box->AddComponent<G>();
    }
};

struct VCase {
    const char* Name;
    TextAnchor Align;
    bool ControlWidth, ExpandWidth, ExpandHeight;
    // Rectangles as FromTopLeft returns them, one per child: x, y, width, height.
    std::vector<Rect> Expected;
};

class VerticalCases : public ::testing::TestWithParam<VCase> {};

// UpperLeft puts the second child at 5 + 50 + 8 = 63. MiddleCenter shares the free height, 5 +
// (280 - 88) / 2 = 101, and centres each child on its own, 10 + (370 - 100) / 2 = 145. LowerRight
// takes all of it: 5 + 192 = 197. With expanded slots the second child starts at 5 + 50 + 96 + 8 =
// 159, while both keep their heights.
TEST_P(VerticalCases, StacksChildren)
{
    const VCase& c = GetParam();
    Row r;
    auto* g = r.Make<VerticalLayoutGroup>({{100, 50}, {200, 30}});
    g->Padding = {10, 20, 5, 15};
    g->Spacing = 8;
    g->ChildAlignment = c.Align;
    g->ChildControlWidth = c.ControlWidth;
    g->ChildForceExpandWidth = c.ExpandWidth;
    g->ChildForceExpandHeight = c.ExpandHeight;
    r.Scene.UI->UpdateLayout();
    for (size_t i = 0; i < c.Expected.size(); ++i) {
        Rect got = FromTopLeft(r.Box, r.Kids[i]);
        EXPECT_NEAR(got.X, c.Expected[i].X, 1e-3f) << i;
        EXPECT_NEAR(got.Y, c.Expected[i].Y, 1e-3f) << i;
        EXPECT_NEAR(got.Width, c.Expected[i].Width, 1e-3f) << i;
        EXPECT_NEAR(got.Height, c.Expected[i].Height, 1e-3f) << i;
    }
}

// Box 400x300, padding l10 r20 t5 b15: room 370 x 280; children 50 + 8 + 30 = 88 tall.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerticalCases,
    ::testing::Values(
        VCase{"UpperLeft", TextAnchor::UpperLeft, false, false, false, {{10, 5, 100, 50}, {10, 63, 200, 30}}},
        VCase{"MiddleCenter", TextAnchor::MiddleCenter, false, false, false, {{145, 101, 100, 50}, {95, 159, 200, 30}}},
        VCase{"LowerRight", TextAnchor::LowerRight, false, false, false, {{280, 197, 100, 50}, {180, 255, 200, 30}}},
        VCase{"StretchWidth", TextAnchor::UpperLeft, true, true, false, {{10, 5, 370, 50}, {10, 63, 370, 30}}},
        // Expanding slots without controlling heights: each slot gets (280-88)/2 = 96 more.
        VCase{"ExpandSlots", TextAnchor::UpperLeft, false, false, true, {{10, 5, 100, 50}, {10, 159, 200, 30}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LayoutGroups, HorizontalSkipsInactiveAndIgnoredChildren)
{
    Row r;
    auto* g = r.Make<HorizontalLayoutGroup>({{50, 40}, {60, 40}, {70, 40}, {80, 40}});
    g->Spacing = 10;
    g->ChildAlignment = TextAnchor::MiddleLeft;
    // An inactive child and one that ignores layout leave neither a gap nor spacing. The fourth
    // child therefore follows the first at 50 + 10 = 60, and the preferred width is 50 + 10 + 80 =
    // 140.
    r.Kids[1]->SetActive(false);
    r.Kids[2]->AddComponent<LayoutElement>()->IgnoreLayout = true;
    r.Scene.UI->UpdateLayout();
    Rect a = FromTopLeft(r.Box, r.Kids[0]), d = FromTopLeft(r.Box, r.Kids[3]);
    EXPECT_NEAR(a.X, 0, 1e-3f);
    // Centred in the height: (300 - 40) / 2 = 130.
    EXPECT_NEAR(a.Y, 130, 1e-3f);
    EXPECT_NEAR(d.X, 60, 1e-3f);
    EXPECT_EQ(g->PreferredSize(), Vector2(140, 40));
}

TEST(LayoutGroups, HorizontalReverseAndExpand)
{
    Row r;
    auto* g = r.Make<HorizontalLayoutGroup>({{50, 40}, {50, 40}});
    g->ChildControlWidth = true;
    g->ChildForceExpandWidth = true;
    g->ReverseArrangement = true;
    r.Scene.UI->UpdateLayout();
    // Two children share 400: 200 each, the last one first.
    EXPECT_NEAR(FromTopLeft(r.Box, r.Kids[1]).X, 0, 1e-3f);
    EXPECT_NEAR(FromTopLeft(r.Box, r.Kids[0]).X, 200, 1e-3f);
    EXPECT_NEAR(FromTopLeft(r.Box, r.Kids[0]).Width, 200, 1e-3f);
}

struct GridCase {
    const char* Name;
    GridLayoutGroup::ConstraintKind Constraint;
    int Count;
    GridLayoutGroup::Corner Start;
    GridLayoutGroup::Axis Axis;
    int Child;
    Vector2 Expected; // top-left of that child
};

class GridCases : public ::testing::TestWithParam<GridCase> {};

// A cell step is 100 + 20 = 120 across and 80 + 10 = 90 down, from a padding of 5. With three
// columns child 4 lies in the second row and second column, at 5 + 120 = 125 and 5 + 90 = 95. With
// two columns it opens the third row, at 5 + 180 = 185. Starting from the upper right only mirrors
// the order inside the two-column block, which itself stays at the left, so child 0 is at 125.
TEST_P(GridCases, PlacesCells)
{
    const GridCase& c = GetParam();
    Row r;
    // The children are made 10 by 10 to show that the grid replaces their size with the cell size.
    auto* g = r.Make<GridLayoutGroup>(std::vector<Vector2>(5, {10, 10}));
    g->CellSize = {100, 80};
    g->Spacing = {20, 10};
    g->Padding = {5, 5, 5, 5};
    g->Constraint = c.Constraint;
    g->ConstraintCount = c.Count;
    g->StartCorner = c.Start;
    g->StartAxis = c.Axis;
    r.Scene.UI->UpdateLayout();
    Rect got = FromTopLeft(r.Box, r.Kids[static_cast<size_t>(c.Child)]);
    EXPECT_NEAR(got.X, c.Expected.x, 1e-3f);
    EXPECT_NEAR(got.Y, c.Expected.y, 1e-3f);
    EXPECT_NEAR(got.Width, 100, 1e-3f);
}

using GC = GridLayoutGroup::ConstraintKind;
using GCorner = GridLayoutGroup::Corner;
using GAxis = GridLayoutGroup::Axis;
INSTANTIATE_TEST_SUITE_P(
    Cases, GridCases,
    ::testing::Values(
        // 390 wide inside the padding fits 3 columns of 100 + 20.
        GridCase{"FlexibleRowsFirst", GC::Flexible, 0, GCorner::UpperLeft, GAxis::Horizontal, 4, {125, 95}},
        GridCase{"FixedTwoColumns", GC::FixedColumnCount, 2, GCorner::UpperLeft, GAxis::Horizontal, 4, {5, 185}},
        GridCase{"FixedTwoRowsColumnsFirst", GC::FixedRowCount, 2, GCorner::UpperLeft, GAxis::Vertical, 3, {125, 95}},
        GridCase{"FromUpperRight", GC::FixedColumnCount, 2, GCorner::UpperRight, GAxis::Horizontal, 0, {125, 5}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(LayoutGroups, ContentSizeFitterGrowsWithTheList)
{
    UiScene s;
    Node* content = Node::Create("Content", s.Root);
    // Stretched across the parent's top edge with the pivot at the top, so the content grows
    // downwards as items are added.
    content->Rect().anchorMin = {0, 1};
    content->Rect().anchorMax = {1, 1};
    content->Rect().pivot = {0.5f, 1};
    content->Rect().sizeDelta = {0, 0};
    auto* v = content->AddComponent<VerticalLayoutGroup>();
    v->Spacing = 10;
    v->Padding = {0, 0, 20, 20};
    auto* fit = content->AddComponent<ContentSizeFitter>();
    fit->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) {
        Node* item = Node::Create("Item", content);
        item->Rect().sizeDelta = {600, 100};
    }
    s.UI->UpdateLayout();
    EXPECT_NEAR(UIGeometry::Of(content).LocalRect.Height, 20 + 4 * 100 + 3 * 10 + 20, 1e-3f);
    // No frame runs between the two layouts, so the child has to go at once; a deferred
    // destruction would still leave four items to measure. The height falls by one item and one
    // gap, from 470 to 360.
    Node::DestroyImmediate(content->GetChild(0));
    s.UI->UpdateLayout();
    EXPECT_NEAR(UIGeometry::Of(content).LocalRect.Height, 20 + 3 * 100 + 2 * 10 + 20, 1e-3f);
}

// Enveloping takes the larger of the two possible sizes. At a parent height of 1280 and aspect
// 1.875 the width is 2400, enough for 2275 but not for 3000, where the width decides and the
// height is 3000 / 1.875 = 1600. Fitting takes the smaller one. Mode None, a zero aspect or a
// parent with an empty side gives zero, which also avoids a division by zero.
TEST(AspectRatioFitter, FitsInsideOrCoversAtThePicturesShape)
{
    using M = AspectRatioFitter::FitMode;
    struct Case {
        M Mode;
        float Aspect;
        Vector2 Parent, Expected;
    } cases[] = {
        {M::EnvelopeParent, 1.875f, {720, 1280}, {2400, 1280}},  // portrait: the height, sides spill
        {M::EnvelopeParent, 1.875f, {2275, 1280}, {2400, 1280}}, // 16:9: still the height
        {M::EnvelopeParent, 1.875f, {3000, 1280}, {3000, 1600}}, // wider than the picture: the width
        {M::EnvelopeParent, 0.5625f, {720, 1500}, {843.75f, 1500}},
        {M::FitInParent, 0.5625f, {2275, 1280}, {720, 1280}},
        {M::FitInParent, 0.5625f, {720, 1500}, {720, 1280}},
        {M::FitInParent, 1.f, {500, 500}, {500, 500}},
        {M::None, 1.f, {500, 500}, {0, 0}},
        {M::EnvelopeParent, 0.f, {500, 500}, {0, 0}},
        {M::EnvelopeParent, 1.f, {0, 500}, {0, 0}},
    };
    for (const Case& c : cases) {
        const Vector2 got = AspectRatioFitter::SizeFor(c.Mode, c.Aspect, c.Parent);
        EXPECT_NEAR(got.x, c.Expected.x, 0.01f) << c.Parent.x << "x" << c.Parent.y;
        EXPECT_NEAR(got.y, c.Expected.y, 0.01f) << c.Parent.x << "x" << c.Parent.y;
    }
}

// A background under a stretched stage covers it at every output shape, kept at its aspect and
// standing on the stage's bottom edge.
TEST(AspectRatioFitter, ACoverFollowsTheOutputsShape)
{
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1920, 1080}, std::pair{480, 1000}}) {
        // Adds the output size to failure messages, which would otherwise not tell which pass of
        // the loop failed.
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        UiScene s(std::filesystem::path{}, false, w, h);
        Node* stage = Node::Create("Stage", s.Root);
        stage->Rect().anchorMin = {0, 0};
        stage->Rect().anchorMax = {1, 1};
        stage->Rect().sizeDelta = {0, 0};
        Node* picture = Node::Create("Picture", stage);
        // Anchor and pivot both sit at the middle of the bottom edge, so the excess width spills
        // evenly to both sides and the excess height only upwards. At 1920 by 1080 the picture is
        // 2160 wide, 120 over on each side.
        picture->Rect().anchorMin = picture->Rect().anchorMax = {0.5f, 0};
        picture->Rect().pivot = {0.5f, 0};
        auto* fit = picture->AddComponent<AspectRatioFitter>();
        fit->AspectMode = AspectRatioFitter::FitMode::EnvelopeParent;
        fit->AspectRatio = 2.f;
        s.UI->UpdateLayout();
        const Rect stageBox = UIGeometry::Of(stage).WorldBounds();
        const Rect box = UIGeometry::Of(picture).WorldBounds();
        EXPECT_NEAR(stageBox.Width, w, 0.5f);
        EXPECT_NEAR(box.Width / box.Height, 2.f, 1e-3f);
        EXPECT_LE(box.X, stageBox.X + 0.5f);
        EXPECT_GE(box.XMax(), stageBox.XMax() - 0.5f);
        EXPECT_NEAR(box.Y, stageBox.Y, 0.5f);
        EXPECT_GE(box.YMax(), stageBox.YMax() - 0.5f);
    }
}

// A picture loaded after the form was built (a downloaded home background) covers the window at
// its own shape, not at the aspect the form was written for.
TEST(AspectRatioFitter, FollowsTheShapeOfAPictureLoadedLater)
{
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="400"><rect width="300" height="400" fill="#5b3fd9"/></svg>)";
    // The library is shared by the whole process, so the name stays known until it is
    // unregistered. Without the sprite the later checks would mean nothing, hence the assertion.
    ASSERT_TRUE(SpriteLibrary::Shared().Register("test/aspect-300x400", {svg.begin(), svg.end()}));
    for (auto [w, h] : {std::pair{720, 1280}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        UiScene s(std::filesystem::path{}, false, w, h);
        Node* picture = Node::Create("Picture", s.Root);
        picture->Rect().anchorMin = picture->Rect().anchorMax = {0.5f, 0};
        picture->Rect().pivot = {0.5f, 0};
        auto* image = picture->AddComponent<Image>();
        image->Sprite = "ui/sprites/missing.svg"; // not readable: the written aspect holds
        auto* fit = picture->AddComponent<AspectRatioFitter>();
        fit->AspectMode = AspectRatioFitter::FitMode::EnvelopeParent;
        fit->AspectRatio = 2.f;
        fit->FollowSprite = true;
        s.UI->UpdateLayout();
        Rect box = UIGeometry::Of(picture).WorldBounds();
        EXPECT_NEAR(box.Width / box.Height, 2.f, 1e-3f);
        // The at sign refers to a sprite registered by name instead of a file path. Only the
        // sprite changes here, so the new shape must come from the next layout.
        image->Sprite = "@test/aspect-300x400";
        s.UI->UpdateLayout();
        box = UIGeometry::Of(picture).WorldBounds();
        const Rect window = UIGeometry::Of(s.Root).WorldBounds();
        // The picture is 300 by 400, aspect 0.75, and replaces the written 2. A 720 by 1280 window
        // is covered by 960 by 1280, a 1920 by 1080 one by 1920 by 2560.
        EXPECT_NEAR(box.Width / box.Height, 0.75f, 1e-3f);
        EXPECT_GE(box.Width, window.Width - 0.5f);
        EXPECT_GE(box.Height, window.Height - 0.5f);
    }
    // Done after the loop, as both passes use the sprite.
    SpriteLibrary::Shared().Unregister("test/aspect-300x400");
}

} // namespace
} // namespace rp
