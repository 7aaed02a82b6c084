#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "ui/widgets/book/Shadow.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rp {

// One page of the book: the paper on its node, the picture of its id on its first child, a shadow
// on its second child.
class Page : public Component {
public:
    using SpriteSource = std::function<std::optional<std::string>(int32_t id)>;

    Ref<rp::Shadow> Shadow;

    void Init(SpriteSource getSprite);
    int32_t ID() const { return mId; }
    // Shows the picture of the id (blank paper when the source has none).
    void SetID(int32_t id);
    void SetActivevState(bool active);
    // Moves under another node, keeping its place when both share the book's space.
    void SetParent(Node* parent);
    // The picture shown now; empty for a blank page.
    const std::string& Picture() const { return mPicture; }

protected:
    void Look();

    SpriteSource mGetSprite;
    Ref<Image> mImage;
    Ref<Node> mContainer;
    int32_t mId = -1;
    std::string mPicture;
    bool mLooked = false;
};

// A face of the sheet being turned: hidden at rest (the book hides it when it starts), placed at
// the finger while dragging.
class TheDraggingPage : public Page {
public:
    // Shows the face at `position` (the book's space) turning around `pivot`.
    void BeginDragPage(Vector2 position, Vector2 pivot);
    void InitShadow(Vector2 size);
    void SetShadowFollow(Vector2 position, float degrees, Vector2 pivot, bool mirrored);
    void ResetShadowData();
};

} // namespace rp
