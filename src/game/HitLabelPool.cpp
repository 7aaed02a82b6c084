/*
 * Shows judged notes on a fixed ring of label nodes. A slot's age tells whether it is in use: Show
 * sets it to 0, Advance counts it up and hides the node at kLife, and HideAll puts it at kLife
 * directly. Bind comes first, since without slots Show drops its label.
 */
#include "game/HitLabelPool.h"

#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>

namespace rp {

namespace {

Text* TextOf(Node* label, const char* name)
{
    Node* child = label ? label->Find(name) : nullptr;
    return child ? child->GetComponent<Text>() : nullptr;
}

} // namespace

void HitLabelPool::Bind(std::vector<Ref<Node>> labels)
{
    mSlots.clear();
    for (auto& node : labels) mSlots.push_back({std::move(node)});
    mNext = 0;
    HideAll();
}

void HitLabelPool::Show(const HitLabel& label, float x, float y)
{
    if (mSlots.empty()) return;
    Slot& slot = mSlots[mNext];
    // All labels live equally long, so the next slot in turn is either free or the one shown
    // longest ago. The turn moves on even when the slot's node is gone, so a dead slot costs one
    // label and does not block the ring.
    mNext = (mNext + 1) % mSlots.size();
    Node* node = slot.node.Get();
    if (!node) return;
    slot.age = 0;
    slot.y = y;
    MethodExtensionForScene::SetText(TextOf(node, "Tier"), label.Tier);
    Text* offset = TextOf(node, "Offset");
    MethodExtensionForScene::SetText(offset, label.Offset);
    if (offset) offset->GetNode()->SetActive(!label.Offset.empty());
    node->Rect().anchoredPosition = {x, y};
    node->Rect().localScale = {1, 1, 1};
    node->SetActive(true);
}

void HitLabelPool::Advance(float dt)
{
    for (Slot& slot : mSlots) {
        Node* node = slot.node.Get();
        if (!node || slot.age >= kLife) continue;
        slot.age += dt;
        if (slot.age >= kLife) {
            node->SetActive(false);
            continue;
        }
        const float t = slot.age / kLife;
        node->Rect().anchoredPosition.y = slot.y + kRise * t;
        // A short pop, then steady.
        const float pop = 1.0f + 0.25f * std::max(0.0f, 1.0f - t * 4.0f);
        // The scale starts near 1.25 and is back to 1 after a quarter of the life, 0.15 s of 0.6.
        node->Rect().localScale = {pop, pop, 1};
    }
}

void HitLabelPool::HideAll()
{
    for (Slot& slot : mSlots) {
        slot.age = kLife;
        if (Node* node = slot.node.Get()) node->SetActive(false);
    }
}

int HitLabelPool::Showing() const
{
    return int(std::count_if(mSlots.begin(), mSlots.end(), [](const Slot& s) { return s.age < kLife && s.node; }));
}

} // namespace rp
