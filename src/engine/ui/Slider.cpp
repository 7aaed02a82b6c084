/*
 * Holds a value within a range and shows it by moving the anchors of a fill and a handle node.
 * Pointer presses, drags and directional moves all end in SetValue, which clamps, redraws and
 * notifies. Positions pass through a 0..1 fraction, which is mirrored for reversed directions.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/ui/UIGeometry.h"

namespace rp {

float Slider::ClampValue(float v) const
{
    // MinValue may be the larger one; Clamp needs the limits in order.
    float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    v = math::Clamp(v, lo, hi);
    if (WholeNumbers) v = std::round(v);
    return v;
}

float Slider::NormalizedValue() const
{
    // Equal limits would mean dividing by zero below. A swapped range works: from 10 to 0, the
    // value 2.5 gives -7.5 / -10 = 0.75.
    if (math::Approximately(MinValue, MaxValue)) return 0;
    return math::Clamp01((mValue - MinValue) / (MaxValue - MinValue));
}

void Slider::SetNormalizedValue(float t, bool notify)
{
    SetValue(math::Lerp(MinValue, MaxValue, math::Clamp01(t)), notify);
}

void Slider::SetValue(float v, bool notify)
{
    v = ClampValue(v);
    // Compared after clamping, so pushing past a limit does not notify again.
    if (v == mValue) {
        UpdateVisuals();
        return;
    }
    mValue = v;
    UpdateVisuals();
    if (notify) OnValueChanged.Invoke(mValue);
}

void Slider::Awake()
{
    Selectable::Awake();
    mValue = ClampValue(mValue);
    UpdateVisuals();
}

void Slider::UpdateVisuals()
{
    float t = NormalizedValue();
    int axis = Horizontal() ? 0 : 1;
    if (Node* fill = FillRect.Get()) {
        auto& r = fill->Rect();
        Vector2 mn{0, 0}, mx{1, 1};
        // At t = 0.3 the fill spans 0..0.3, or 0.7..1 when reversed.
        if (Reversed())
            (axis == 0 ? mn.x : mn.y) = 1 - t;
        else
            (axis == 0 ? mx.x : mx.y) = t;
        r.anchorMin = mn;
        r.anchorMax = mx;
    }
    if (Node* handle = HandleRect.Get()) {
        auto& r = handle->Rect();
        float p = Reversed() ? 1 - t : t;
        // Both anchors meet at p along the slider's axis and stay stretched across it.
        Vector2 mn{0, 0}, mx{1, 1};
        (axis == 0 ? mn.x : mn.y) = p;
        (axis == 0 ? mx.x : mx.y) = p;
        r.anchorMin = mn;
        r.anchorMax = mx;
    }
}

void Slider::UpdateDrag(const PointerEventData& e)
{
    // The fraction is measured over the parent in which the handle, or else the fill, is anchored,
    // so the handle lands under the pointer.
    Node* area = nullptr;
    if (Node* h = HandleRect.Get())
        area = h->GetParent();
    else if (Node* f = FillRect.Get())
        area = f->GetParent();
    if (!area) area = GetNode();
    NodeGeometry g = UIGeometry::Of(area);
    Vector2 local = g.WorldToLocal(e.Position);
    float t = Horizontal() ? (local.x - g.LocalRect.X) / std::max(1e-3f, g.LocalRect.Width)
                           : (local.y - g.LocalRect.Y) / std::max(1e-3f, g.LocalRect.Height);
    t = math::Clamp01(t);
    SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e)
{
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e)
{
    if (IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e)
{
    // Lets a drag follow the pointer from the first movement.
    e.UseDragThreshold = false;
}

void Slider::OnMove(AxisEventData& e)
{
    if (!IsInteractable()) return;
    using D = AxisEventData::Direction;
    // A tenth of the range, signed, so with swapped limits a move still heads towards MaxValue.
    float step = WholeNumbers ? 1.f : (MaxValue - MinValue) * 0.1f;
    int sign = 0;
    if (Horizontal())
        sign = e.MoveDir == D::Right ? 1 : e.MoveDir == D::Left ? -1 : 0;
    else
        sign = e.MoveDir == D::Up ? 1 : e.MoveDir == D::Down ? -1 : 0;
    if (Reversed()) sign = -sign;
    // Moves across the slider's axis stay unused, so the event is not consumed.
    if (sign == 0) return;
    e.Use();
    SetValue(mValue + sign * step);
}

} // namespace rp
