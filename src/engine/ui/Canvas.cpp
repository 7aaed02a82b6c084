/*
 * Finds a canvas's place among its ancestors and converts an output size into a scale factor and a
 * size in canvas units.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include <cmath>

#include "engine/Node.h"
#include "engine/ui/CanvasScaler.h"

namespace rp {

bool Canvas::IsRootCanvas() const
{
    for (Node* n = GetNode() ? GetNode()->GetParent() : nullptr; n; n = n->GetParent())
        if (n->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas()
{
    Canvas* root = this;
    // The walk goes on to the top, so the outermost canvas wins, not the nearest.
    for (Node* n = GetNode() ? GetNode()->GetParent() : nullptr; n; n = n->GetParent())
        if (auto* c = n->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::SetOutput(Vector2 outputPixels, float scaleFactor)
{
    // The negated test also catches NaN, and the floor keeps the division below away from zero.
    if (!(scaleFactor > 1e-4f)) scaleFactor = 1e-4f;
    mOutput = outputPixels;
    mScaleFactor = scaleFactor;
    mSize = outputPixels / scaleFactor;
}

float CanvasScaler::ComputeScaleFactor(Vector2 out) const
{
    if (UIScaleMode == ScaleMode::ConstantPixelSize) return ScaleFactor > 0 ? ScaleFactor : 1.f;
    if (ReferenceResolution.x <= 0 || ReferenceResolution.y <= 0 || out.x <= 0 || out.y <= 0) return 1.f;
    if (ScreenMatchMode == MatchMode::Expand)
        return std::min(out.x / ReferenceResolution.x, out.y / ReferenceResolution.y);
    float m = math::Clamp01(MatchWidthOrHeight);
    float lw = std::log2(out.x / ReferenceResolution.x);
    float lh = std::log2(out.y / ReferenceResolution.y);
    // Reference 720x1280 on a 1440x1280 output gives lw 1 and lh 0, so a match of 0.5 yields
    // 2^0.5, about 1.41.
    return std::pow(2.f, math::Lerp(lw, lh, m));
}

} // namespace rp
