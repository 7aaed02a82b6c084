#pragma once

#include "engine/Math.h"

#include <functional>
#include <string>

namespace rp {

class Node;

// The few things the notation player asks of the drawing side: colour a glyph, swap a marker's
// picture, show or hide a part. Colour goes to every colour target on the node (images, texts);
// the picture to the node's image.
class NoteVisuals {
public:
    static void SetColor(Node* node, const Color& color);
    static void SetActive(Node* node, bool active);
    static void SetSprite(Node* node, const std::string& sprite);

    // Replaces the picture change, for hosts that draw markers their own way.
    static std::function<void(Node*, const std::string&)>& SpriteHook();
};

} // namespace rp
