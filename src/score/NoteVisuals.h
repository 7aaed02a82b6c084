#pragma once

#include "engine/Math.h"

#include <functional>
#include <string>

namespace rp {

class Node;

// The few things the notation player asks of the drawing side: colour a glyph, swap a marker's
// picture, show or hide a part. Colour goes to every colour target on the node (images, texts);
// the picture goes through a hook the UI layer installs, so the player's logic needs no renderer.
class NoteVisuals {
public:
    static void SetColor(Node* node, const Color& color);
    static void SetActive(Node* node, bool active);
    static void SetSprite(Node* node, const std::string& sprite);

    // Installed by whoever draws the notes; without it a picture change is only recorded.
    static std::function<void(Node*, const std::string&)>& SpriteHook();
};

} // namespace rp
