/*
 * Moves a content node under a view by changing its anchoredPosition, driven by drags, the wheel
 * and a per-frame step. Both rectangles are measured in the view's space, and one function
 * computes the correction that brings the content back to the edges; dragging, wheel, spring and
 * clamping all build on it. While a drag is on, the handlers set the position and the frame step
 * only samples velocity; afterwards the frame step moves the content. The cached bounds must be
 * refreshed before a correction is computed from them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/World.h"
#include "engine/ui/UIGeometry.h"

namespace rp {
namespace {
// Critically damped spring towards `target` (the usual smooth-damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt)
{
    // The floor keeps omega finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the step passed the target, so the result is pinned there. The velocity then comes
    // out as 0, and dt must not be zero; Update checks that before calling.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}
} // namespace

Node* ScrollRect::ViewNode() const
{
    if (Node* v = Viewport.Get()) return v;
    return GetNode();
}

void ScrollRect::OnEnable()
{
    JoinFrameList();
    // The next Update then only records a baseline, without reporting a change or deriving a
    // velocity from a stale position.
    mHasPrev = false;
}

void ScrollRect::OnDisable()
{
    mDragging = false;
    Velocity = {};
}

// Turns an overshoot into a damped one that keeps its sign and stays below viewSize. With over =
// 100 and viewSize = 200, 100 * 0.55 / 200 = 0.275, and (1 - 1 / 1.275) * 200 is about 43.
float ScrollRect::RubberDelta(float over, float viewSize)
{
    if (viewSize <= 0) return 0;
    return (1.f - (1.f / ((std::fabs(over) * 0.55f / viewSize) + 1.f))) * viewSize * (over < 0 ? -1.f : 1.f);
}

void ScrollRect::UpdateBounds()
{
    Node* view = ViewNode();
    Node* content = Content.Get();
    if (!view) return;
    NodeGeometry vg = UIGeometry::Of(view);
    mViewBounds = vg.LocalRect;
    if (!content) {
        mContentBounds = {};
        return;
    }
    NodeGeometry cg = UIGeometry::Of(content);
    // Content local to world, then world to view local. All four corners are taken because the
    // content may be turned relative to the view; the result is their axis-aligned box.
    Matrix2D toView = vg.ToWorld.Inverse() * cg.ToWorld;
    Rect r = cg.LocalRect;
    Vector2 pts[4] = {toView.Apply({r.X, r.Y}), toView.Apply({r.XMax(), r.Y}), toView.Apply({r.X, r.YMax()}),
                      toView.Apply({r.XMax(), r.YMax()})};
    Vector2 mn = pts[0], mx = pts[0];
    for (auto& p : pts) {
        mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
        mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
    }
    // Content smaller than the view is treated as view-sized, placed by its pivot.
    Vector2 pivot = content->Rect().pivot;
    Vector2 size = mx - mn, vs = mViewBounds.Size();
    // The padding keeps the content box at least as large as the view, so it cannot leave a gap at
    // both edges of an axis. A width of 60 in a view of 100 with pivot.x = 0 gains all 40 on the
    // right; with 0.5 it gains 20 on each side.
    if (size.x < vs.x) {
        float excess = vs.x - size.x;
        mn.x -= excess * pivot.x;
        mx.x += excess * (1 - pivot.x);
    }
    if (size.y < vs.y) {
        float excess = vs.y - size.y;
        mn.y -= excess * pivot.y;
        mx.y += excess * (1 - pivot.y);
    }
    mContentBounds = Rect::FromMinMax(mn, mx);
}

// Returns what must be added, after moving the content by delta, to close a gap at a view edge;
// zero means no gap. With the view at 0..100 and content at -50..150, a delta.x of 70 puts the
// left edge at 20, so offset.x is -20. Differences within 0.001 are ignored, so rounding does not
// count as a gap.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    if (MovementType == MovementKind::Unrestricted) return offset;
    Vector2 mn = mContentBounds.Min(), mx = mContentBounds.Max();
    if (Horizontal) {
        mn.x += delta.x;
        mx.x += delta.x;
        float maxOffset = mViewBounds.XMax() - mx.x, minOffset = mViewBounds.X - mn.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (Vertical) {
        mn.y += delta.y;
        mx.y += delta.y;
        float maxOffset = mViewBounds.YMax() - mx.y, minOffset = mViewBounds.Y - mn.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentPosition(Vector2 p)
{
    Node* content = Content.Get();
    if (!content) return;
    Vector2& cur = content->Rect().anchoredPosition;
    // A locked axis keeps its current value, whatever the caller computed for it.
    if (!Horizontal) p.x = cur.x;
    if (!Vertical) p.y = cur.y;
    if (p == cur) return;
    cur = p;
    // Keeps the cached bounds in step with the move, since later corrections are measured from
    // them.
    UpdateBounds();
}

// Works in the view's space, so drag distances follow the view's own scale and rotation.
Vector2 ScrollRect::LocalCursor(const PointerEventData& e) const
{
    Node* view = ViewNode();
    return view ? UIGeometry::Of(view).WorldToLocal(e.Position) : e.Position;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&)
{
    // Stops a running glide; otherwise the old speed would be blended into the velocity sampled
    // during the drag.
    Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e)
{
    if (!IsActiveAndEnabled() || !Content) return;
    UpdateBounds();
    // From where the finger went down, so the content stays under it (the drag threshold is not lost).
    PointerEventData at = e;
    at.Position = e.PressPosition;
    mPointerStart = LocalCursor(at);
    mContentStart = Content->Rect().anchoredPosition;
    mDragging = true;
    OnBeginDragEvent.Invoke(e);
}

void ScrollRect::OnDrag(PointerEventData& e)
{
    if (!mDragging || !IsActiveAndEnabled() || !Content) return;
    UpdateBounds();
    Vector2 delta = LocalCursor(e) - mPointerStart;
    // Computed from the drag's start rather than added up per event, so neither rounding nor
    // earlier edge corrections accumulate.
    Vector2 position = mContentStart + delta;
    // The correction expects a move relative to where the content is now, hence the subtraction.
    Vector2 offset = CalculateOffset(position - Content->Rect().anchoredPosition);
    position += offset;
    // The position is at the edge by now; subtracting the damped correction lets it go past again,
    // but by less. A pull 100 beyond the edge of a 200 view shows about 43.
    if (MovementType == MovementKind::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, mViewBounds.Width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, mViewBounds.Height);
    }
    SetContentPosition(position);
    OnDragEvent.Invoke(e);
}

void ScrollRect::OnEndDrag(PointerEventData& e)
{
    if (!mDragging) return;
    // Velocity is kept, so Update can carry the content on from the speed of the drag.
    mDragging = false;
    OnEndDragEvent.Invoke(e);
}

void ScrollRect::OnScroll(PointerEventData& e)
{
    if (!IsActiveAndEnabled() || !Content) return;
    e.Use();
    UpdateBounds();
    Vector2 d = e.ScrollDelta;
    // A plain wheel scrolls whichever single axis the view has.
    if (Vertical && !Horizontal && std::fabs(d.x) > std::fabs(d.y)) d = {0, d.x};
    if (Horizontal && !Vertical && std::fabs(d.y) > std::fabs(d.x)) d = {d.y, 0};
    // Away from the user (y > 0) reveals what is above: the content moves down.
    Vector2 position = Content->Rect().anchoredPosition - d * (ScrollSensitivity * WheelStep);
    // Elastic content may be pushed past the edge here; Update then springs it back.
    if (MovementType == MovementKind::Clamped) position += CalculateOffset(position - Content->Rect().anchoredPosition);
    SetContentPosition(position);
}

void ScrollRect::Update()
{
    Node* content = Content.Get();
    if (!content) return;
    float dt = static_cast<float>(GetWorld()->Times().UnscaledDeltaTime);
    UpdateBounds();
    // A zero delta asks how far the content is out of place right now.
    Vector2 offset = CalculateOffset({});
    if (!mDragging && dt > 0 && (offset != Vector2{} || Velocity != Vector2{})) {
        Vector2 position = content->Rect().anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& pos = axis == 0 ? position.x : position.y;
            float& vel = axis == 0 ? Velocity.x : Velocity.y;
            float off = axis == 0 ? offset.x : offset.y;
            // Each axis chooses for itself, so one can spring back while the other still glides.
            if (MovementType == MovementKind::Elastic && off != 0) {
                float speed = vel;
                pos = SmoothDamp(pos, pos + off, speed, Elasticity, dt);
                // Speeds under 1 unit per second are cut to zero, as the decay alone would never
                // quite get there.
                if (std::fabs(speed) < 1) speed = 0;
                vel = speed;
            } else if (Inertia) {
                // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, a
                // speed of 1000 is 135 after one second, however many frames that took.
                vel *= std::pow(DecelerationRate, dt);
                if (std::fabs(vel) < 1) vel = 0;
                pos += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (MovementType == MovementKind::Clamped) {
            offset = CalculateOffset(position - content->Rect().anchoredPosition);
            position += offset;
        }
        SetContentPosition(position);
    }
    // Samples the drag speed from the movement since the last frame, so it must run before
    // mPrevPosition is overwritten below. Blending by dt * 10, about a sixth at 60 frames a
    // second, smooths out jitter.
    if (mDragging && Inertia && dt > 0 && mHasPrev) {
        Vector2 newVelocity = (content->Rect().anchoredPosition - mPrevPosition) / dt;
        Velocity = Vector2::Lerp(Velocity, newVelocity, std::min(1.f, dt * 10.f));
    }
    if (!mHasPrev || mViewBounds != mPrevViewBounds || mContentBounds != mPrevContentBounds ||
        content->Rect().anchoredPosition != mPrevPosition) {
        // Skipped on the first pass after enabling, when there is nothing to compare with.
        if (mHasPrev) OnValueChanged.Invoke(NormalizedPosition());
        mPrevPosition = content->Rect().anchoredPosition;
        mPrevViewBounds = mViewBounds;
        mPrevContentBounds = mContentBounds;
        mHasPrev = true;
    }
}

Vector2 ScrollRect::NormalizedPosition()
{
    UpdateBounds();
    Vector2 out;
    float dx = mContentBounds.Width - mViewBounds.Width, dy = mContentBounds.Height - mViewBounds.Height;
    // The hidden part left of the view divided by all that is hidden: view 0..100 and content
    // -50..150 give 50 / 100 = 0.5. With nothing hidden the division is avoided and the result is
    // 0 or 1.
    out.x = dx > 0.001f ? (mViewBounds.X - mContentBounds.X) / dx : (mViewBounds.X > mContentBounds.X ? 1.f : 0.f);
    out.y = dy > 0.001f ? (mViewBounds.Y - mContentBounds.Y) / dy : (mViewBounds.Y > mContentBounds.Y ? 1.f : 0.f);
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 p)
{
    Node* content = Content.Get();
    if (!content) return;
    UpdateBounds();
    Vector2 pos = content->Rect().anchoredPosition;
    float hidden = mContentBounds.Width - mViewBounds.Width;
    // Where the content's left edge has to be: for p.x = 0.5 with 100 hidden and the view at 0,
    // that is -50. The position then shifts by the distance from the present edge.
    float want = mViewBounds.X - p.x * hidden;
    pos.x += want - mContentBounds.X;
    hidden = mContentBounds.Height - mViewBounds.Height;
    want = mViewBounds.Y - p.y * hidden;
    pos.y += want - mContentBounds.Y;
    SetContentPosition(pos);
    // Without this, leftover inertia would carry the content away from the requested place.
    Velocity = {};
}

} // namespace rp
