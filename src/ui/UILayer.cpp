/*
 * Keeps one running order per display group, starting at its BaseOrder, and writes it to the
 * canvas of the form being opened or closed.
 */
#include "ui/UILayer.h"

#include "engine/ui/Canvas.h"
#include "ui/UIFormBase.h"
#include "ui/UIGroup.h"

namespace rp {

void UILayer::Init(const std::map<uint8_t, UIGroup>& groups)
{
    mUILayerDict.clear();
    for (const auto& [id, group] : groups) mUILayerDict[id] = group.BaseOrder;
}

void UILayer::SetSortingOrder(UIFormBase* formBase, bool isAdd)
{
    if (!formBase) return;
    auto it = mUILayerDict.find(formBase->GroupId());
    if (it == mUILayerDict.end()) return;
    // With a BaseOrder of 100, two openings give 110 and 120, and one close returns the group to
    // 110.
    it->second = static_cast<uint16_t>(isAdd ? it->second + 10 : it->second - 10);
    if (Canvas* canvas = formBase->CurrCavas()) canvas->SortingOrder = it->second;
}

uint16_t UILayer::CurrentOrder(uint8_t groupId) const
{
    auto it = mUILayerDict.find(groupId);
    return it == mUILayerDict.end() ? 0 : it->second;
}

} // namespace rp
