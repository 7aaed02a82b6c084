/*
 * Ages by the frame time, sets scale and opacity from the age, and destroys its node at the end.
 */
#include "score/HitBurst.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "score/NoteVisuals.h"

#include <algorithm>

namespace rp {

void HitBurst::OnAwake()
{
    JoinFrameList();
}

void HitBurst::Update()
{
    Node* node = GetNode();
    if (!node) return;
    if (World* world = GetWorld()) mAge += static_cast<float>(world->Times().DeltaTime);
    // A lifetime of zero or less ends at the first update.
    const float t = Lifetime > 0.0f ? std::min(mAge / Lifetime, 1.0f) : 1.0f;
    // Halfway, with an EndScale of 1.8, the scale is 1.4.
    const float scale = 1.0f + (EndScale - 1.0f) * t;
    node->Rect().localScale = {scale, scale, 1.0f};
    NoteVisuals::SetColor(node, Color(1, 1, 1, 1.0f - t));
    if (t >= 1.0f) Node::Destroy(node);
}

} // namespace rp
