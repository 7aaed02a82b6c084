#pragma once

#include <nlohmann/json.hpp>

#include "engine/MemberList.h"
#include "engine/ui/JsonEnum.h"

#include "engine/Component.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/RectTransform.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/UIAction.h"

namespace rp {

// Scrolls Content (a child of Viewport) by dragging or the wheel. Released, it keeps moving with
// its velocity (Inertia, slowing by DecelerationRate a second) and, with Elastic movement, may be
// pulled past the edges with growing resistance and springs back in about Elasticity seconds.
// Runs on the frame clock (unscaled), so virtual-clock tests are exact.
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementKind : uint8_t { Unrestricted, Elastic, Clamped };

    RP_REFS((Node, Content), (Node, Viewport)) // its own node when empty
    bool Horizontal = true;
    bool Vertical = true;
    MovementKind MovementType = MovementKind::Elastic;
    float Elasticity = 0.1f;
    bool Inertia = true;
    float DecelerationRate = 0.135f;
    float ScrollSensitivity = 1.f;
    // Canvas units one wheel notch scrolls.
    float WheelStep = 40.f;

    Vector2 Velocity;
    UIAction<Vector2> OnValueChanged; // normalised position
    UIAction<PointerEventData&> OnBeginDragEvent;
    UIAction<PointerEventData&> OnDragEvent;
    UIAction<PointerEventData&> OnEndDragEvent;

    bool IsDragging() const { return mDragging; }
    // 0..1 per axis: (0, 0) shows the lower-left end of the content, y = 1 its top.
    Vector2 NormalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    void StopMovement() { Velocity = {}; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    // Bounds in the viewport's space, as last computed.
    Rect ViewBounds() const { return mViewBounds; }
    Rect ContentBounds() const { return mContentBounds; }

private:
    Node* ViewNode() const;
    void UpdateBounds();
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentPosition(Vector2 p);
    Vector2 LocalCursor(const PointerEventData& e) const;
    static float RubberDelta(float overStretching, float viewSize);

    bool mDragging = false;
    Vector2 mPointerStart;
    Vector2 mContentStart;
    Vector2 mPrevPosition;
    Rect mPrevViewBounds, mPrevContentBounds;
    Rect mViewBounds, mContentBounds;
    bool mHasPrev = false;
};

RP_JSON_ENUM(ScrollRect::MovementKind, {{ScrollRect::MovementKind::Unrestricted, "Unrestricted"},
                                        {ScrollRect::MovementKind::Elastic, "Elastic"},
                                        {ScrollRect::MovementKind::Clamped, "Clamped"}})

} // namespace rp
