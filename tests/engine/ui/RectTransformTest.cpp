/*
 * Checks how a RectTransform turns anchors, pivot, offset and size into a place in its parent, and
 * how nested nodes reach world space. Most tests work on a bare RectTransform and a parent Rect:
 * LocalRectIn gives the rect around the node's own pivot, LocalToParent gives the matrix that
 * carries it into the parent's space, and mapped corners are compared with positions worked out by
 * hand. The last test runs the same arithmetic through a real scene, where the canvas scale is
 * applied as well. The y axis points up throughout.
 */
#include <gtest/gtest.h>

#include "engine/RectTransform.h"
#include "engine/ui/UIGeometry.h"
#include "UiTestKit.h"

namespace rp {
namespace {

// One placement and its expected result. Name becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores.
struct PlaceCase {
    const char* Name;
    Vector2 AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta;
    Rect Parent;   // parent's own rect (pivot-relative)
    Rect Expected; // child's rect in the parent's space
};

class RectPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(RectPlacement, LandsInParentSpace)
{
    const PlaceCase& c = GetParam();
    RectTransform rt;
    rt.anchorMin = c.AnchorMin;
    rt.anchorMax = c.AnchorMax;
    rt.pivot = c.Pivot;
    rt.anchoredPosition = c.AnchoredPosition;
    rt.sizeDelta = c.SizeDelta;
    // The local rect has the pivot at its origin. With pivot {1, 1} and size 40 x 20 it runs from
    // (-40, -20) to (0, 0).
    Rect local = rt.LocalRectIn(c.Parent.Size());
    Matrix2D m = rt.LocalToParent(c.Parent);
    // Two opposite corners are enough because no case scales or rotates the node; with a rotation
    // they would no longer give the width and height.
    Vector2 mn = m.Apply(local.Min()), mx = m.Apply(local.Max());
    EXPECT_NEAR(mn.x, c.Expected.X, 1e-4f);
    EXPECT_NEAR(mn.y, c.Expected.Y, 1e-4f);
    EXPECT_NEAR(mx.x - mn.x, c.Expected.Width, 1e-4f);
    EXPECT_NEAR(mx.y - mn.y, c.Expected.Height, 1e-4f);
}

// The size is the span between the anchors plus SizeDelta: StretchedWithInsets gets 400 - 20 = 380
// by 200 - 40 = 160. The pivot then goes to the anchor point plus AnchoredPosition: in
// TopLeftCornerPivotTopLeft the anchor is (-200, 100) and the pivot (-190, 90), and since the
// pivot is the child's top left corner, its rect starts 40 lower, at y 50. Where the anchors
// differ, the pivot picks the point between them, so HorizontalStripAtTop hangs from (0, 100).
INSTANTIATE_TEST_SUITE_P(Cases, RectPlacement,
                         ::testing::Values(
                             // Parent 400x200 with its pivot in the middle: its rect runs from (-200,-100).
                             PlaceCase{"CentredFixedSize",
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {0, 0},
                                       {100, 50},
                                       {-200, -100, 400, 200},
                                       {-50, -25, 100, 50}},
                             PlaceCase{"OffsetFromCentre",
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {30, -20},
                                       {100, 50},
                                       {-200, -100, 400, 200},
                                       {-20, -45, 100, 50}},
                             PlaceCase{"StretchedWithInsets",
                                       {0, 0},
                                       {1, 1},
                                       {0.5f, 0.5f},
                                       {0, 0},
                                       {-20, -40},
                                       {-200, -100, 400, 200},
                                       {-190, -80, 380, 160}},
                             PlaceCase{"StretchedFull",
                                       {0, 0},
                                       {1, 1},
                                       {0.5f, 0.5f},
                                       {0, 0},
                                       {0, 0},
                                       {-200, -100, 400, 200},
                                       {-200, -100, 400, 200}},
                             PlaceCase{"TopLeftCornerPivotTopLeft",
                                       {0, 1},
                                       {0, 1},
                                       {0, 1},
                                       {10, -10},
                                       {80, 40},
                                       {-200, -100, 400, 200},
                                       {-190, 50, 80, 40}},
                             PlaceCase{"BottomRightPivotBottomRight",
                                       {1, 0},
                                       {1, 0},
                                       {1, 0},
                                       {0, 0},
                                       {60, 30},
                                       {-200, -100, 400, 200},
                                       {140, -100, 60, 30}},
                             PlaceCase{"HorizontalStripAtTop",
                                       {0, 1},
                                       {1, 1},
                                       {0.5f, 1},
                                       {0, 0},
                                       {0, 50},
                                       {-200, -100, 400, 200},
                                       {-200, 50, 400, 50}},
                             PlaceCase{"LeftHalfStretch",
                                       {0, 0},
                                       {0.5f, 1},
                                       {0, 0.5f},
                                       {0, 0},
                                       {0, 0},
                                       {-200, -100, 400, 200},
                                       {-200, -100, 200, 200}},
                             PlaceCase{"ParentWithCornerPivot",
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {0, 0},
                                       {10, 10},
                                       {0, 0, 100, 100},
                                       {45, 45, 10, 10}},
                             PlaceCase{"PivotShiftsAroundAnchor",
                                       {0.5f, 0.5f},
                                       {0.5f, 0.5f},
                                       {1, 1},
                                       {0, 0},
                                       {40, 20},
                                       {-200, -100, 400, 200},
                                       {-40, -20, 40, 20}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RectTransform, LocalPositionOffsetsOnTopOfTheAnchoredPlacement)
{
    RectTransform rt;
    // Stretched over this parent, the pivot lies at its centre, (0, 0), so the result shows the
    // localPosition offset by itself.
    rt.Stretch();
    rt.localPosition = {-1000, 0, 0};
    Rect parent{-360, -640, 720, 1280};
    EXPECT_EQ(rt.PivotPositionIn(parent), Vector2(-1000, 0));
    // Clearing the offset must bring the node back: it is added on each query and not worked into
    // the anchored position.
    rt.localPosition = {};
    EXPECT_EQ(rt.PivotPositionIn(parent), Vector2(0, 0));
}

TEST(RectTransform, ScaleAndRotationTurnAroundThePivot)
{
    RectTransform rt;
    rt.sizeDelta = {100, 50};
    rt.localScale = {2, 2, 1};
    Rect parent{-100, -100, 200, 200};
    Matrix2D m = rt.LocalToParent(parent);
    // The pivot is the fixed point of the scaling. The top right corner of the 100 x 50 rect, (50,
    // 25), moves to twice its distance from it.
    EXPECT_EQ(m.Apply({0, 0}), Vector2(0, 0));
    EXPECT_EQ(m.Apply({50, 25}), Vector2(100, 50));
    rt.localScale = {1, 1, 1};
    // The angle is in degrees and positive is counter-clockwise with y up: (50, 0) turns to (0,
    // 50). The scale is reset first so that the length stays 50.
    rt.localRotation = {0, 0, 90};
    Vector2 p = rt.LocalToParent(parent).Apply({50, 0});
    EXPECT_NEAR(p.x, 0, 1e-4f);
    EXPECT_NEAR(p.y, 50, 1e-4f);
}

TEST(RectTransform, SetCornerAndSizeRoundTrip)
{
    Rect parent{-200, -100, 400, 200};
    // Three pivots with three anchor points give nine combinations, and the same corner and size
    // must come out of each.
    for (Vector2 pivot : {Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{1, 0.25f}})
        for (Vector2 amin : {Vector2{0, 1}, Vector2{0.5f, 0.5f}, Vector2{0, 0}}) {
            RectTransform rt;
            rt.pivot = pivot;
            rt.anchorMin = amin;
            rt.anchorMax = amin;
            // The size is set before the corner because the corner lies pivot times size away from
            // the pivot point. With pivot {0.5, 0.5} and size 30 x 40, a corner at (-150, 20)
            // needs the pivot at (-135, 40).
            rt.SetSizeIn(parent.Size(), {30, 40});
            rt.SetCornerIn(parent, {-150, 20});
            Rect local = rt.LocalRectIn(parent.Size());
            Vector2 mn = rt.LocalToParent(parent).Apply(local.Min());
            EXPECT_NEAR(mn.x, -150, 1e-4f);
            EXPECT_NEAR(mn.y, 20, 1e-4f);
            EXPECT_NEAR(local.Width, 30, 1e-4f);
            EXPECT_NEAR(local.Height, 40, 1e-4f);
        }
}

TEST(RectTransform, InverseUndoesTheTransform)
{
    // The scaling differs by axis and is combined with a rotation, so an inverse that only negated
    // the angle and offset would not bring the point back.
    Matrix2D m = Matrix2D::Translation({5, -3}) * Matrix2D::Rotation(30) * Matrix2D::Scaling({2, 0.5f});
    Vector2 p{7, 11};
    Vector2 back = m.Inverse().Apply(m.Apply(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    // Starts as true so that the false below can only come from Inverse. A scale of 0 on x
    // flattens the plane to a line, which has no inverse.
    bool ok = true;
    Matrix2D::Scaling({0, 1}).Inverse(&ok);
    EXPECT_FALSE(ok);
}

TEST(UIGeometry, NestedNodesReachWorldThroughTheCanvasScale)
{
    test::UiScene scene({}, false, 1080, 1920); // 1.5x the reference on both axes
    Node* panel = Node::Create("Panel", scene.Root);
    panel->Rect().anchorMin = {0, 1};
    panel->Rect().anchorMax = {0, 1};
    panel->Rect().pivot = {0, 1};
    panel->Rect().sizeDelta = {200, 100};
    // Both anchors and the pivot are the top left corner, so this is the offset of that corner
    // from (0, 1280): it lands on (20, 1250).
    panel->Rect().anchoredPosition = {20, -30};
    Node* child = Node::Create("Child", panel);
    child->Rect().Stretch();
    // Stretched with -20 on both axes and a centred pivot, the child is 180 x 80 and loses 10 on
    // each side.
    child->Rect().sizeDelta = {-20, -20};
    // The layout is brought up to date before the scale factor and the bounds are read.
    scene.UI->UpdateLayout();
    EXPECT_FLOAT_EQ(scene.RootCanvas->ScaleFactor(), 1.5f);
    // World units are window pixels here: 30, 1160, 180 and 80 on the canvas become 45, 1740, 270
    // and 120.
    Rect b = UIGeometry::Of(child).WorldBounds();
    // Canvas 720x1280: panel spans x 20..220, y 1150..1250; the child is 10 in on each side.
    EXPECT_NEAR(b.X, 30 * 1.5f, 1e-3f);
    EXPECT_NEAR(b.Y, 1160 * 1.5f, 1e-3f);
    EXPECT_NEAR(b.Width, 180 * 1.5f, 1e-3f);
    EXPECT_NEAR(b.Height, 80 * 1.5f, 1e-3f);
}

} // namespace
} // namespace rp
