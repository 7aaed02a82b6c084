#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "ui/widgets/book/BookModel.h"
#include "ui/widgets/book/DragButton.h"
#include "ui/widgets/book/DragPageBase.h"
#include "ui/widgets/book/Page.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;

// A two-page spread of pictures whose sheets turn by dragging their lower corner: the sheet folds
// along a line that follows the finger, its back shows under the fold with a shadow along it, and
// let go it glides to the nearer side in half a second, moving the spread on or back by two.
// Its children, by name: LeftPage, RightPage (resting pages), ClippingMask, LeftSide, RightSide
// (the two faces of the turning sheet), LeftDragBtn, RightDragBtn (touch areas).
class UIBook : public Component {
public:
    // Page id n shows picture n.
    std::vector<std::string> mBookSprites;
    float mAniDuration = 0.5f;

    static void Register(ComponentRegistry& registry);

    void Start() override;
    void Update() override;

    int32_t CurrentLeftId() const { return mCurrentLeftId; }
    // Clamped to -1 ... count - 1.
    void SetCurrentLeftId(int32_t id);
    // New pictures; the spread goes back to its start.
    void SetSprites(std::vector<std::string> sprites);

    // Picture of a page id, none when out of range.
    std::optional<std::string> GetSprite(int32_t index) const;

    Node* GetClippingMask() const { return mClippingMask.Get(); }
    // The finger in the book's space while dragging, else the model's ClickPoint.
    Vector2 GetClickPos() const;
    const BookModel& Model() const { return mModel; }
    bool IsDragging() const { return mIsDragging; }
    bool IsGliding() const { return mGliding; }
    Page* LeftPage() const { return mLeftPage.Get(); }
    Page* RightPage() const { return mRightPage.Get(); }

    // Pointer entry points (the drag buttons call them; tests may too). Points are world positions.
    void OnDragRightPageBegin(Vector2 world);
    void OnDragLeftPageBegin(Vector2 world);
    void OnDragUpdate(Vector2 world);
    void OnDragEnd();

private:
    void InitPages();
    void InitGeometry();
    void UpdatePageIdsResting();
    void UpdatePageIdsTurning();
    void BeginDrag(Vector2 local);
    void UpdateBook();
    void FlipAni(Vector2 target);
    void FinishGlide();
    Vector2 ToLocal(Vector2 world) const;

    Ref<TheDraggingPage> mLeftSideOfPage;
    Ref<TheDraggingPage> mRightSideOfPage;
    Ref<rp::Page> mLeftPage;
    Ref<rp::Page> mRightPage;
    int32_t mCurrentLeftId = -1;
    BookModel mModel;
    Ref<Node> mClippingMask;
    std::unique_ptr<DragPageBase> mDragPage;
    bool mIsDragging = false;
    // The glide after a release.
    bool mGliding = false;
    bool mEndedLeft = false;
    Vector2 mGlideTarget;
    Vector2 mGlideVelocity;
    Vector2 mFinger;
    bool mStarted = false;
};

} // namespace rp
