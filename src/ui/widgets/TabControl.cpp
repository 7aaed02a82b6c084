/*
 * Collects the tabs below a node, orders them by Id and shows one panel at a time. Awake must
 * build the list before Start attaches the click handlers, and nothing is selected until Init,
 * UpdateTab or a click calls Select. Positions count from 0 inside and from 1 in UpdateTab.
 */
#include "ui/widgets/TabControl.h"

#include "engine/Node.h"

#include <algorithm>

namespace rp {

void TabControlEntity::Look()
{
    if (mLooked) return;
    // Set whatever the lookup finds, so a button or "Select" child added after the first call is
    // not noticed.
    mLooked = true;
    mTab = GetNode()->GetComponent<Button>();
    mPanel = GetNode()->Find("Select");
}

Button* TabControlEntity::Tab()
{
    Look();
    return mTab.Get();
}

Node* TabControlEntity::Panel()
{
    Look();
    return mPanel.Get();
}

void TabControl::Awake()
{
    mTabEntities.clear();
    for (TabControlEntity* t : GetNode()->GetComponentsInChildren<TabControlEntity>(true)) mTabEntities.emplace_back(t);
    // The sort is stable, so tabs that share an Id keep the order in which they were found.
    std::stable_sort(mTabEntities.begin(), mTabEntities.end(),
                     [](const Ref<TabControlEntity>& a, const Ref<TabControlEntity>& b) { return a->Id < b->Id; });
}

void TabControl::Start()
{
    for (size_t i = 0; i < mTabEntities.size(); ++i) {
        TabControlEntity* t = mTabEntities[i].Get();
        if (!t || !t->Tab()) continue;
        // The handler remembers a position in the sorted list, so the list must not be reordered
        // after this.
        const int position = static_cast<int>(i);
        t->Tab()->OnClick.Add(Handler<void()>(HandlerToken(t), [this, position] { Select(position); }));
    }
}

void TabControl::Init()
{
    if (!mTabEntities.empty()) Select(0);
}

void TabControl::UpdateTab(int index)
{
    // With three tabs, 1 to 3 select positions 0 to 2, while 0 and 4 do nothing.
    if (!mTabEntities.empty() && index >= 1 && index <= static_cast<int>(mTabEntities.size())) Select(index - 1);
}

void TabControl::Select(int position)
{
    mSelected = position;
    for (size_t i = 0; i < mTabEntities.size(); ++i) {
        TabControlEntity* t = mTabEntities[i].Get();
        if (!t) continue;
        const bool selected = static_cast<int>(i) == position;
        // The selected tab cannot be clicked again until another one is chosen.
        if (Button* b = t->Tab()) b->SetInteractable(!selected);
        if (Node* panel = t->Panel()) panel->SetActive(selected);
        // The selected tab ends up last among its siblings and the others are pushed to the front
        // in turn: for A, B, C with B selected the order becomes C, A, B.
        if (selected)
            t->GetNode()->SetAsLastSibling();
        else
            t->GetNode()->SetAsFirstSibling();
    }
}

} // namespace rp
