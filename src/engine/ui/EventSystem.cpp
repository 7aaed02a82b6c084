/*
 * Turns input events into handler calls on UI nodes. Process turns a pointer position into a world
 * point, raycasts it, stores the result in that pointer's entry and hands both to the down, move
 * or up step; keys and text go to the selected node instead. The entries outlive single events: a
 * down records the press and drag nodes that later moves and the up rely on, and the hovered chain
 * of the last event decides who gets enter and exit. The selection is one per event system, shared
 * by pointers and keys.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/World.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIWalk.h"

namespace rp {
namespace {
// Event systems made current, the current one last; any may go first.
std::vector<EventSystem*>& LiveEventSystems()
{
    static std::vector<EventSystem*> live;
    return live;
}
} // namespace

EventSystem::EventSystem(World& world) : mWorld(world) {}

EventSystem::~EventSystem()
{
    // Removing a system that is not last leaves the current one alone; removing the last makes the
    // one before it current again.
    std::erase(LiveEventSystems(), this);
}

EventSystem* EventSystem::Current()
{
    return LiveEventSystems().empty() ? nullptr : LiveEventSystems().back();
}

void EventSystem::MakeCurrent()
{
    // Erasing first keeps each system in the list once: with [A, B], A.MakeCurrent() gives [B, A],
    // and destroying A brings B back.
    std::erase(LiveEventSystems(), this);
    LiveEventSystems().push_back(this);
}

Node* EventSystem::RaycastScreen(Vector2 screen)
{
    return UIWalk::Raycast(mWorld, UIGeometry::ScreenToWorld(screen, mOutputHeight));
}

const PointerEventData* EventSystem::Pointer(int id) const
{
    auto it = mPointers.find(id);
    return it == mPointers.end() ? nullptr : &it->second;
}

PointerEventData& EventSystem::PointerFor(int id)
{
    // Creates the entry on first use. References into a std::map survive later inserts, so p stays
    // valid while handlers run, even if another pointer gets its entry.
    auto& p = mPointers[id];
    p.PointerId = id;
    return p;
}

void EventSystem::SetSelected(Node* node)
{
    if (mSelecting) return; // a handler selecting from inside a (de)select call
    if (mSelected.Get() == node) return;
    mSelecting = true;
    BaseEventData e;
    // The old node is told while mSelected still points to it; the new one is told after the
    // change, so Selected() already returns it inside OnSelect. Execute skips inactive nodes, so a
    // node hidden while selected gets no OnDeselect.
    if (Node* old = mSelected.Get())
        ExecuteEvents::Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    mSelected = node;
    if (node) ExecuteEvents::Execute<ISelectHandler>(node, [&](ISelectHandler& h) { h.OnSelect(e); });
    mSelecting = false;
}

void EventSystem::Update()
{
    if (Node* s = mSelected.Get()) {
        BaseEventData e;
        ExecuteEvents::Execute<IUpdateSelectedHandler>(s, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
}

void EventSystem::UpdateHover(PointerEventData& p, Node* hit)
{
    auto& hovered = mHovered[p.PointerId];
    std::vector<Node*> chain;
    // The hit node and all its ancestors count as hovered. A null hit gives an empty chain, so
    // everything hovered before gets its exit.
    for (Node* n = hit; n; n = n->GetParent()) chain.push_back(n);
    // Exits first, deepest first, for nodes no longer under the pointer.
    for (auto& r : hovered) {
        Node* n = r.Get();
        if (!n || std::find(chain.begin(), chain.end(), n) != chain.end()) continue;
        ExecuteEvents::Execute<IPointerExitHandler>(n, [&](IPointerExitHandler& h) { h.OnPointerExit(p); });
    }
    std::vector<Ref<Node>> now;
    // Enters run from the root down, the reverse of the exits. Moving from child B to child C of
    // the same parent exits B and enters C; the parent stays in both chains and hears nothing.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        Node* n = *it;
        bool was = std::any_of(hovered.begin(), hovered.end(), [n](const Ref<Node>& r) { return r.Get() == n; });
        if (!was)
            ExecuteEvents::Execute<IPointerEnterHandler>(n, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p); });
        now.emplace_back(n);
    }
    // Back to deepest first, the order the next exit pass relies on.
    std::reverse(now.begin(), now.end());
    hovered = std::move(now);
    p.PointerEnter = hit;
}

void EventSystem::HandleMove(PointerEventData& p, Node* hit)
{
    UpdateHover(p, hit);
    if (!p.IsPressed) return;
    Node* drag = p.PointerDrag.Get();
    if (!drag) return;
    // Both points are in world space. With a threshold of 10, a press at (100, 100) and a move to
    // (106, 108) is a distance of exactly 10 and starts the drag.
    if (!p.Dragging && (!p.UseDragThreshold || Vector2::Distance(p.Position, p.PressPosition) >= DragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(p); });
        p.Dragging = true;
        // A drag is not a click: the pressed element gets its up now.
        if (Node* press = p.PointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
            // Cleared so that HandleUp does not send a second up. When the pressed node is also
            // the drag node it keeps its press and gets its up on release.
            p.PointerPress = nullptr;
        }
        p.EligibleForClick = false;
    }
    // Read again because the begin-drag and up handlers above may have changed it. The move that
    // begins a drag also sends its first OnDrag.
    if (p.Dragging && (drag = p.PointerDrag.Get()))
        ExecuteEvents::Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(p); });
}

void EventSystem::HandleDown(PointerEventData& p, Node* hit)
{
    // A finger may land without any move before it, so its enters are sent here, ahead of the
    // down.
    UpdateHover(p, hit);
    p.IsPressed = true;
    p.EligibleForClick = true;
    p.Dragging = false;
    p.Delta = {};
    p.PressPosition = p.Position;
    p.RawPointerPress = hit;
    // Pressing somewhere that cannot be selected clears the selection.
    Node* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(hit);
    // This only clears; selecting the pressed node is left to its handlers. Pressing inside the
    // node already selected keeps the selection.
    if (selectable != mSelected.Get()) SetSelected(nullptr);

    Node* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(p); });
    // Without a down handler the nearest click handler becomes the pressed node, so HandleUp still
    // has something to match the release against.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    double now = mWorld.Times().UnscaledTime;
    // PointerPress still holds the node of the previous press here, and ClickTime is the time of
    // that press. With a limit of 0.3, presses on one node at 1.0, 1.2 and 1.4 seconds count 1, 2
    // and 3, as each is measured from the one before.
    if (press && press == p.PointerPress.Get() && now - p.ClickTime < DoubleClickTime)
        ++p.ClickCount;
    else
        p.ClickCount = 1;
    p.ClickTime = now;
    p.PointerPress = press;

    Node* drag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    p.PointerDrag = drag;
    // Set before the call below so that an OnInitializePotentialDrag handler can turn it off and
    // let the very next move begin the drag.
    p.UseDragThreshold = true;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::HandleUp(PointerEventData& p, Node* hit)
{
    Node* press = p.PointerPress.Get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(p); });
    // A click needs the release to resolve to the node that was pressed. Letting go over another
    // child of the same button still counts, since both lead up to the button.
    Node* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (press && press == clickTarget && p.EligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(p); });
    if (p.Dragging)
        if (Node* drag = p.PointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(p); });
    // Reset after the handlers, which therefore still see the press and drag state as it was.
    p.IsPressed = false;
    p.EligibleForClick = false;
    p.Dragging = false;
    p.PointerDrag = nullptr;
    p.RawPointerPress = nullptr;
    // Keep PointerPress for double-click counting; it is no longer pressed.
    p.PointerPress = press;
    // A finger that lifts leaves everything it was over.
    if (p.PointerId != InputEvent::MousePointer) UpdateHover(p, nullptr);
}

void EventSystem::MoveSelection(bool backwards)
{
    std::vector<Selectable*> all;
    for (Node* root : mWorld.Roots())
        for (Selectable* s : root->GetComponentsInChildren<Selectable>())
            if (s->IsActiveAndEnabled() && s->IsInteractable()) all.push_back(s);
    if (all.empty()) return;
    Node* cur = mSelected.Get();
    // Stays -1 when nothing is selected or the selected node is not in the list; Tab then starts
    // at the first entry, Shift+Tab at the last.
    int idx = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->GetNode() == cur) idx = static_cast<int>(i);
    int n = static_cast<int>(all.size());
    // Stepping back adds n - 1 instead of subtracting 1, so the remainder is never negative: with
    // n = 3, going back from 0 gives (0 + 2) % 3 = 2.
    int next = idx < 0 ? (backwards ? n - 1 : 0) : (idx + (backwards ? n - 1 : 1)) % n;
    SetSelected(all[static_cast<size_t>(next)]->GetNode());
}

void EventSystem::HandleKey(const InputEvent& e)
{
    Node* sel = mSelected.Get();
    if (sel && !sel->ActiveInHierarchy()) {
        SetSelected(nullptr);
        sel = nullptr;
    }
    if (sel) {
        // OnKey is called before the || is evaluated, so each text handler on the node sees the
        // key even if an earlier one took it. A taken key, Tab included, goes no further.
        bool taken = false;
        ExecuteEvents::Execute<ITextInputHandler>(
            sel, [&](ITextInputHandler& h) { taken = h.OnKey(e.Key, e.Mods) || taken; });
        if (taken) return;
    }
    switch (e.Key) {
        case UIKey::Tab:
            MoveSelection(HasMod(e.Mods, KeyMods::Shift));
            return;
        case UIKey::Enter:
            if (sel) {
                BaseEventData d;
                ExecuteEvents::ExecuteHierarchy<ISubmitHandler>(sel, [&](ISubmitHandler& h) { h.OnSubmit(d); });
            }
            return;
        case UIKey::Escape:
            if (sel) {
                BaseEventData d;
                ExecuteEvents::ExecuteHierarchy<ICancelHandler>(sel, [&](ICancelHandler& h) { h.OnCancel(d); });
            }
            return;
        case UIKey::Left:
        case UIKey::Right:
        case UIKey::Up:
        case UIKey::Down:
            if (sel) {
                AxisEventData d;
                d.MoveDir = e.Key == UIKey::Left    ? AxisEventData::Direction::Left
                            : e.Key == UIKey::Right ? AxisEventData::Direction::Right
                            : e.Key == UIKey::Up    ? AxisEventData::Direction::Up
                                                    : AxisEventData::Direction::Down;
                ExecuteEvents::ExecuteHierarchy<IMoveHandler>(sel, [&](IMoveHandler& h) { h.OnMove(d); });
            }
            return;
        default:
            return;
    }
}

void EventSystem::Process(const InputEvent& e)
{
    using T = InputEvent::Type;
    switch (e.Kind) {
        case T::PointerDown:
        case T::PointerUp:
        case T::PointerMove: {
            PointerEventData& p = PointerFor(e.PointerId);
            Vector2 world = UIGeometry::ScreenToWorld(e.Position, mOutputHeight);
            // Measured from this pointer's previous event. HandleDown zeroes it again, since a
            // finger landing somewhere new has not moved there.
            p.Delta = world - p.Position;
            p.Position = world;
            p.Used = false;
            Node* hit = UIWalk::Raycast(mWorld, world);
            p.PointerCurrentRaycast = hit;
            if (e.Kind == T::PointerDown)
                HandleDown(p, hit);
            else if (e.Kind == T::PointerUp)
                HandleUp(p, hit);
            else
                HandleMove(p, hit);
            if (e.Kind == T::PointerUp && e.PointerId != InputEvent::MousePointer) {
                // HandleUp has already sent the exits. The entry in mPointers stays, as its press
                // node and time are needed to count a second tap.
                mHovered.erase(e.PointerId);
            }
            return;
        }
        case T::Wheel: {
            // Scrolling goes through the mouse's entry and leaves hover and press state untouched.
            PointerEventData& p = PointerFor(InputEvent::MousePointer);
            p.Position = UIGeometry::ScreenToWorld(e.Position, mOutputHeight);
            p.ScrollDelta = e.Wheel;
            Node* hit = UIWalk::Raycast(mWorld, p.Position);
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(p); });
            return;
        }
        case T::KeyDown:
            HandleKey(e);
            return;
        case T::KeyUp:
            return;
        case T::TextInput:
        case T::TextEditing:
            // Text goes to the selected node alone and does not climb to its ancestors.
            if (Node* sel = mSelected.Get())
                ExecuteEvents::Execute<ITextInputHandler>(sel, [&](ITextInputHandler& h) {
                    if (e.Kind == T::TextInput)
                        h.OnTextInput(e.Text);
                    else
                        h.OnTextEditing(e.Text, e.EditCursor);
                });
            return;
    }
}

} // namespace rp
