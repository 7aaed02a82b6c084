#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/RectTransform.h"
#include "engine/ui/TextAnchor.h"

namespace rp {

class Node;

// Space kept free inside a layout group's rectangle.
struct RectOffset {
    float Left = 0, Right = 0, Top = 0, Bottom = 0;
    bool operator==(const RectOffset&) const = default;
};
void from_json(const nlohmann::json& j, RectOffset& r); // [l, r, t, b], a number, or {"left":..}

// Base of the groups that place their active children (except those with LayoutElement
// IgnoreLayout) inside their rectangle. The UI system runs layouts every frame before drawing
// and before input is routed; placed children are anchored to the group's upper-left corner.
class LayoutGroup : public Component {
public:
    RectOffset Padding;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;

    // The size the group needs for its children (canvas units).
    virtual Vector2 PreferredSize() const = 0;
    // Places the children inside `ownRect` (the node's local rect).
    virtual void Arrange(const Rect& ownRect) = 0;

    std::vector<Node*> LayoutChildren() const;
    // What a child asks for: its LayoutElement, its own layout group, its Text, else its size.
    static Vector2 PreferredSizeOf(const Node* child);
    static Vector2 CurrentSizeOf(const Node* child);
    // Puts a child's rectangle at `topLeft` (offset from the group rect's upper-left corner, y
    // down) with `size`.
    static void Place(Node* child, const Rect& ownRect, Vector2 topLeft, Vector2 size);
};

// Horizontal and vertical rows of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float Spacing = 0;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = false;
    bool ChildForceExpandHeight = false;
    bool ReverseArrangement = false;

    Vector2 PreferredSize() const override;
    void Arrange(const Rect& ownRect) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(int axis) : mAxis(axis) {}

private:
    Vector2 ChildSize(const Node* child, Vector2 available) const;
    int mAxis; // 0 horizontal, 1 vertical
};

} // namespace rp
