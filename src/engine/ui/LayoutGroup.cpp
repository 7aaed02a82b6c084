#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"

namespace rp {

void from_json(const nlohmann::json& j, RectOffset& r)
{
    if (j.is_array()) {
        if (j.size() != 4) throw std::invalid_argument("padding is [left, right, top, bottom]");
        r = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
    } else if (j.is_number()) {
        float v = j.get<float>();
        r = {v, v, v, v};
    } else {
        r.Left = j.value("left", 0.f);
        r.Right = j.value("right", 0.f);
        r.Top = j.value("top", 0.f);
        r.Bottom = j.value("bottom", 0.f);
    }
}

std::vector<Node*> LayoutGroup::LayoutChildren() const
{
    std::vector<Node*> out;
    if (!GetNode()) return out;
    for (Node* c : GetNode()->Children()) {
        if (!c->ActiveSelf()) continue;
        auto* le = c->GetComponent<LayoutElement>();
        if (le && le->Enabled() && le->IgnoreLayout) continue;
        out.push_back(c);
    }
    return out;
}

Vector2 LayoutGroup::CurrentSizeOf(const Node* child)
{
    Node* parent = child->GetParent();
    Vector2 ps = parent ? UIGeometry::Of(parent).LocalRect.Size() : Vector2{};
    return child->Rect().SizeIn(ps);
}

Vector2 LayoutGroup::PreferredSizeOf(const Node* child)
{
    Vector2 s = CurrentSizeOf(child);
    if (auto* g = child->GetComponent<LayoutGroup>(); g && g->Enabled())
        s = g->PreferredSize();
    else if (auto* t = child->GetComponent<Text>(); t && t->Enabled())
        s = t->PreferredSize();
    if (auto* le = child->GetComponent<LayoutElement>(); le && le->Enabled()) {
        if (le->PreferredWidth >= 0) s.x = le->PreferredWidth;
        if (le->PreferredHeight >= 0) s.y = le->PreferredHeight;
    }
    return s;
}

void LayoutGroup::Place(Node* child, const Rect& own, Vector2 topLeft, Vector2 size)
{
    RectTransform& rt = child->Rect();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {0, 1};
    rt.sizeDelta = size;
    rt.SetCornerIn(own, {own.X + topLeft.x, own.YMax() - topLeft.y - size.y});
}

namespace {
float& At(Vector2& v, int axis)
{
    return axis == 0 ? v.x : v.y;
}
} // namespace

Vector2 HorizontalOrVerticalLayoutGroup::ChildSize(const Node* child, Vector2 available) const
{
    Vector2 pref = PreferredSizeOf(child), cur = CurrentSizeOf(child);
    bool controlW = ChildControlWidth, controlH = ChildControlHeight;
    Vector2 s{controlW ? pref.x : cur.x, controlH ? pref.y : cur.y};
    int cross = 1 - mAxis;
    bool controlCross = cross == 0 ? controlW : controlH;
    bool expandCross = cross == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    if (controlCross && expandCross) At(s, cross) = At(available, cross);
    return s;
}

Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const
{
    auto kids = LayoutChildren();
    float along = 0, cross = 0;
    for (Node* c : kids) {
        Vector2 pref = PreferredSizeOf(c), cur = CurrentSizeOf(c);
        Vector2 s{ChildControlWidth ? pref.x : cur.x, ChildControlHeight ? pref.y : cur.y};
        along += At(s, mAxis);
        cross = std::max(cross, At(s, 1 - mAxis));
    }
    if (kids.size() > 1) along += Spacing * static_cast<float>(kids.size() - 1);
    Vector2 out;
    At(out, mAxis) = along;
    At(out, 1 - mAxis) = cross;
    out.x += Padding.Left + Padding.Right;
    out.y += Padding.Top + Padding.Bottom;
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& own)
{
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    if (ReverseArrangement) std::reverse(kids.begin(), kids.end());
    Vector2 avail{own.Width - Padding.Left - Padding.Right, own.Height - Padding.Top - Padding.Bottom};
    std::vector<Vector2> sizes;
    float total = 0;
    for (Node* c : kids) {
        sizes.push_back(ChildSize(c, avail));
        total += At(sizes.back(), mAxis);
    }
    total += Spacing * static_cast<float>(kids.size() - 1);
    float extra = At(avail, mAxis) - total;
    bool expand = mAxis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    bool control = mAxis == 0 ? ChildControlWidth : ChildControlHeight;
    float slotAdd = 0;
    if (expand && extra > 0) {
        float each = extra / static_cast<float>(kids.size());
        if (control)
            for (auto& s : sizes) At(s, mAxis) += each;
        else
            slotAdd = each;
        extra = 0;
    }
    float alignAlong = mAxis == 0 ? AnchorX(ChildAlignment) : AnchorYFromTop(ChildAlignment);
    float alignCross = mAxis == 0 ? AnchorYFromTop(ChildAlignment) : AnchorX(ChildAlignment);
    float offset = (mAxis == 0 ? Padding.Left : Padding.Top) + extra * alignAlong;
    float crossStart = mAxis == 0 ? Padding.Top : Padding.Left;
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 s = sizes[i];
        float slot = At(s, mAxis) + slotAdd;
        Vector2 tl;
        At(tl, mAxis) = offset + (slot - At(s, mAxis)) * alignAlong;
        At(tl, 1 - mAxis) = crossStart + (At(avail, 1 - mAxis) - At(s, 1 - mAxis)) * alignCross;
        Place(kids[i], own, tl, s);
        offset += slot + Spacing;
    }
}

void GridLayoutGroup::GridShape(int count, float width, float height, int& cols, int& rows) const
{
    count = std::max(count, 0);
    auto fit = [](float space, float cell, float spacing) {
        return std::max(1, static_cast<int>(std::floor((space + spacing + 0.001f) / std::max(0.001f, cell + spacing))));
    };
    int k = std::max(1, ConstraintCount);
    if (Constraint == ConstraintKind::FixedColumnCount) {
        cols = k;
        rows = (count + cols - 1) / cols;
    } else if (Constraint == ConstraintKind::FixedRowCount) {
        rows = k;
        cols = (count + rows - 1) / rows;
    } else if (StartAxis == Axis::Horizontal) {
        cols = std::min(std::max(count, 1), fit(width - Padding.Left - Padding.Right, CellSize.x, Spacing.x));
        rows = (count + cols - 1) / cols;
    } else {
        rows = std::min(std::max(count, 1), fit(height - Padding.Top - Padding.Bottom, CellSize.y, Spacing.y));
        cols = (count + rows - 1) / rows;
    }
}

Vector2 GridLayoutGroup::PreferredSize() const
{
    int count = static_cast<int>(LayoutChildren().size());
    Rect own = GetNode() ? UIGeometry::Of(GetNode()).LocalRect : Rect{};
    int cols = 1, rows = 1;
    GridShape(count, own.Width, own.Height, cols, rows);
    return {Padding.Left + Padding.Right + cols * CellSize.x + std::max(0, cols - 1) * Spacing.x,
            Padding.Top + Padding.Bottom + rows * CellSize.y + std::max(0, rows - 1) * Spacing.y};
}

void GridLayoutGroup::Arrange(const Rect& own)
{
    auto kids = LayoutChildren();
    if (kids.empty()) return;
    int cols = 1, rows = 1;
    GridShape(static_cast<int>(kids.size()), own.Width, own.Height, cols, rows);
    Vector2 need{cols * CellSize.x + (cols - 1) * Spacing.x, rows * CellSize.y + (rows - 1) * Spacing.y};
    Vector2 avail{own.Width - Padding.Left - Padding.Right, own.Height - Padding.Top - Padding.Bottom};
    Vector2 start{Padding.Left + (avail.x - need.x) * AnchorX(ChildAlignment),
                  Padding.Top + (avail.y - need.y) * AnchorYFromTop(ChildAlignment)};
    for (size_t i = 0; i < kids.size(); ++i) {
        int n = static_cast<int>(i);
        int x = StartAxis == Axis::Horizontal ? n % cols : n / rows;
        int y = StartAxis == Axis::Horizontal ? n / cols : n % rows;
        if (StartCorner == Corner::UpperRight || StartCorner == Corner::LowerRight) x = cols - 1 - x;
        if (StartCorner == Corner::LowerLeft || StartCorner == Corner::LowerRight) y = rows - 1 - y;
        Place(kids[i], own, {start.x + x * (CellSize.x + Spacing.x), start.y + y * (CellSize.y + Spacing.y)}, CellSize);
    }
}

void ContentSizeFitter::Apply()
{
    Node* n = GetNode();
    if (!n || (HorizontalFit == FitMode::Unconstrained && VerticalFit == FitMode::Unconstrained)) return;
    Vector2 pref;
    if (auto* g = n->GetComponent<LayoutGroup>(); g && g->Enabled())
        pref = g->PreferredSize();
    else if (auto* t = n->GetComponent<Text>(); t && t->Enabled())
        pref = t->PreferredSize();
    else
        return;
    Vector2 ps = n->GetParent() ? UIGeometry::Of(n->GetParent()).LocalRect.Size() : Vector2{};
    RectTransform& rt = n->Rect();
    if (HorizontalFit == FitMode::PreferredSize) rt.sizeDelta.x = pref.x - (rt.anchorMax.x - rt.anchorMin.x) * ps.x;
    if (VerticalFit == FitMode::PreferredSize) rt.sizeDelta.y = pref.y - (rt.anchorMax.y - rt.anchorMin.y) * ps.y;
}

} // namespace rp
