#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace rp {

// A drawing layer. Canvases draw in ascending SortingOrder (ties in hierarchy order), each its
// subtree in hierarchy order; a canvas below another canvas is a layer of its own (a form's
// canvas under the root canvas). A root canvas covers the whole output: its size in canvas units
// is the output size divided by the scale factor its CanvasScaler picks.
class Canvas : public Component {
public:
    int SortingOrder = 0;

    // No canvas among the ancestors.
    bool IsRootCanvas() const;
    // The root canvas above (or this one).
    Canvas* RootCanvas();

    // Set on root canvases by the UI system from the output size.
    void SetOutput(Vector2 outputPixels, float scaleFactor);
    float ScaleFactor() const { return mScaleFactor; }
    // Size in canvas units of a root canvas.
    Vector2 Size() const { return mSize; }
    Vector2 OutputPixels() const { return mOutput; }

private:
    float mScaleFactor = 1.f;
    Vector2 mSize{720, 1280};
    Vector2 mOutput{720, 1280};
};

} // namespace rp
