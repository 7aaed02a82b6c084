#include "ui/widgets/book/Shadow.h"

#include "engine/Node.h"

namespace rp {

void Shadow::Awake()
{
    mImage = GetNode()->GetComponent<Image>();
    if (mImage) mImage->SetColor(mDefaultColor);
}

void Shadow::Init(Vector2 size)
{
    RectTransform& r = GetNode()->Rect();
    r.sizeDelta = size;
}

void Shadow::Follow(Vector2 position, float degrees, Vector2 pivot, bool mirrored)
{
    RectTransform& r = GetNode()->Rect();
    // Mirrored, the gradient turns around the opposite edge, so the dark side stays on the fold.
    r.pivot = mirrored ? Vector2{1 - pivot.x, pivot.y} : pivot;
    r.anchoredPosition = position;
    r.localRotation = {0, 0, degrees};
    r.localScale = {mirrored ? -1.f : 1.f, 1, 1};
}

void Shadow::ResetShadowData()
{
    RectTransform& r = GetNode()->Rect();
    r.anchoredPosition = {0, 0};
    r.localRotation = {0, 0, 0};
}

} // namespace rp
