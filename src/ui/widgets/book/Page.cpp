/*
 * Binds a page to its child nodes, fills it from a picture source, and places a turning face and
 * its shadow. The methods that touch the children call Look themselves, so they need no separate
 * setup, but SetID gives blank paper until Init has supplied the source.
 */
#include "ui/widgets/book/Page.h"

#include "engine/Node.h"

namespace rp {

void Page::Look()
{
    // The search runs once, so a child or component added after it is not picked up.
    if (mLooked) return;
    mLooked = true;
    Node* n = GetNode();
    mContainer = n->GetChild(0);
    mImage = mContainer ? mContainer->GetComponent<Image>() : nullptr;
    if (Node* second = n->GetChild(1)) Shadow = second->GetComponent<rp::Shadow>();
}

void Page::Init(SpriteSource getSprite)
{
    Look();
    mGetSprite = std::move(getSprite);
}

void Page::SetID(int32_t id)
{
    Look();
    mId = id;
    std::optional<std::string> sprite = mGetSprite ? mGetSprite(id) : std::nullopt;
    mPicture = sprite.value_or(std::string());
    if (Image* image = mImage.Get()) {
        image->Sprite = mPicture;
        // Hiding the image for an empty name leaves just the paper on the page's own node.
        image->SetShown(!mPicture.empty());
    }
}

void Page::SetActivevState(bool active)
{
    GetNode()->SetActive(active);
}

void Page::SetParent(Node* parent)
{
    GetNode()->SetParent(parent);
}

void TheDraggingPage::BeginDragPage(Vector2 position, Vector2 pivot)
{
    SetActivevState(true);
    RectTransform& r = GetNode()->Rect();
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.localRotation = {0, 0, 0};
}

void TheDraggingPage::InitShadow(Vector2 size)
{
    Look();
    if (Shadow) Shadow->Init(size);
}

void TheDraggingPage::SetShadowFollow(Vector2 position, float degrees, Vector2 pivot, bool mirrored)
{
    Look();
    if (Shadow) {
        Shadow->GetNode()->SetActive(true);
        Shadow->Follow(position, degrees, pivot, mirrored);
    }
}

void TheDraggingPage::ResetShadowData()
{
    Look();
    if (Shadow) {
        Shadow->ResetShadowData();
        Shadow->GetNode()->SetActive(false);
    }
}

} // namespace rp
