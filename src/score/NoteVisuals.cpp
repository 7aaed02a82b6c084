/*
 * Applies colour, visibility and pictures to notation nodes, with a null node ignored throughout.
 */
#include "score/NoteVisuals.h"

#include "engine/Node.h"
#include "engine/tween/IColorTarget.h"
#include "engine/ui/Image.h"

namespace rp {

// The function-local static is built on first use, and callers share the one hook it holds.
std::function<void(Node*, const std::string&)>& NoteVisuals::SpriteHook()
{
    static std::function<void(Node*, const std::string&)> hook;
    return hook;
}

void NoteVisuals::SetColor(Node* node, const Color& color)
{
    if (!node) return;
    for (const auto& component : node->Components())
        if (auto* target = dynamic_cast<IColorTarget*>(component.get())) target->SetColor(color);
    for (Node* child : node->Children()) SetColor(child, color);
}

void NoteVisuals::SetActive(Node* node, bool active)
{
    if (node && node->ActiveSelf() != active) node->SetActive(active);
}

void NoteVisuals::SetSprite(Node* node, const std::string& sprite)
{
    // An empty name keeps the present picture; an installed hook takes over entirely, leaving the
    // Image untouched here.
    if (!node || sprite.empty()) return;
    if (SpriteHook()) {
        SpriteHook()(node, sprite);
        return;
    }
    if (auto* image = node->GetComponent<Image>()) image->Sprite = sprite;
}

} // namespace rp
