#pragma once

namespace rp {

class UIDrawContext;
struct NodeGeometry;

// A component that draws on a canvas: Draw before the node's children, DrawAfterChildren after
// them (an input field's caret over its text).
struct IUIDrawable {
    virtual ~IUIDrawable() = default;
    virtual void Draw(UIDrawContext& dc, const NodeGeometry& g) = 0;
    virtual void DrawAfterChildren(UIDrawContext&, const NodeGeometry&) {}
};

} // namespace rp
