/*
 * Works out the largest box of a given aspect inside the parent, or the smallest one covering it,
 * and writes it to the node's rectangle; a zero size from SizeFor leaves the rectangle untouched.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"

namespace rp {

Vector2 AspectRatioFitter::SizeFor(FitMode mode, float aspect, Vector2 parent)
{
    if (mode == FitMode::None || !(aspect > 0) || !(parent.x > 0) || !(parent.y > 0)) return {};
    // A 720x1280 parent (0.5625) with aspect 1 is narrower: FitInParent gives 720x720,
    // EnvelopeParent 1280x1280.
    const bool parentWider = parent.x / parent.y > aspect;
    // Fitting a wider parent, or covering a narrower one, is bounded by the height.
    if (parentWider == (mode == FitMode::FitInParent)) return {parent.y * aspect, parent.y};
    return {parent.x, parent.x / aspect};
}

void AspectRatioFitter::Apply()
{
    Node* n = GetNode();
    if (!n || !n->GetParent() || AspectMode == FitMode::None) return;
    const Vector2 parent = UIGeometry::Of(n->GetParent()).LocalRect.Size();
    float aspect = AspectRatio;
    if (const Image* image = FollowSprite ? n->GetComponent<Image>() : nullptr) {
        const Vector2 native = image->NativeSize();
        if (native.x > 0 && native.y > 0) aspect = native.x / native.y;
    }
    const Vector2 size = SizeFor(AspectMode, aspect, parent);
    if (size.x <= 0) return;
    RectTransform& rt = n->Rect();
    // The size delta adds to the anchors' span: stretched across 720, a wanted width of 900 needs
    // 180.
    rt.sizeDelta = {size.x - (rt.anchorMax.x - rt.anchorMin.x) * parent.x,
                    size.y - (rt.anchorMax.y - rt.anchorMin.y) * parent.y};
}

} // namespace rp
