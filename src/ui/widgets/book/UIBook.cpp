/*
 * Runs the page turn through three states: resting, dragging and gliding. A begin handler picks a
 * DragPageBase, hands out the picture ids and calls UpdateBook, which works out corner, fold,
 * mask, faces and shadow from a single point. That point is the finger while dragging and the
 * moving ClickPoint while gliding, so both phases share one path. OnDragEnd starts the glide,
 * Update advances it and FinishGlide settles the spread. mDragPage exists from the begin handler
 * until FinishGlide or SetSprites drops it.
 */
#include "ui/widgets/book/UIBook.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/UIGeometry.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

// Places a child of the book (anchored at its middle) in the book's space.
void Place(Node* n, Vector2 position, Vector2 pivot, float degrees)
{
    if (!n) return;
    RectTransform& r = n->Rect();
    r.anchorMin = r.anchorMax = {0.5f, 0.5f};
    r.pivot = pivot;
    r.anchoredPosition = position;
    r.localRotation = {0, 0, degrees};
}

template<class T>
T* Child(Node* book, const char* name)
{
    Node* n = book->Find(name);
    return n ? n->GetComponent<T>() : nullptr;
}

} // namespace

void UIBook::Start()
{
    Node* n = GetNode();
    mClippingMask = n->Find("ClippingMask");
    mLeftPage = Child<rp::Page>(n, "LeftPage");
    mRightPage = Child<rp::Page>(n, "RightPage");
    mLeftSideOfPage = Child<TheDraggingPage>(n, "LeftSide");
    mRightSideOfPage = Child<TheDraggingPage>(n, "RightSide");
    // The button callbacks hold this Ref and test it on each call instead of keeping a bare
    // pointer to the book.
    Ref<UIBook> self(this);
    if (auto* right = Child<DragButton>(n, "RightDragBtn"))
        right->Init(
            [self](PointerEventData& e) {
                if (self) self->OnDragRightPageBegin(e.Position);
            },
            [self](PointerEventData& e) {
                if (self) self->OnDragUpdate(e.Position);
            },
            [self](PointerEventData&) {
                if (self) self->OnDragEnd();
            });
    if (auto* left = Child<DragButton>(n, "LeftDragBtn"))
        left->Init(
            [self](PointerEventData& e) {
                if (self) self->OnDragLeftPageBegin(e.Position);
            },
            [self](PointerEventData& e) {
                if (self) self->OnDragUpdate(e.Position);
            },
            [self](PointerEventData&) {
                if (self) self->OnDragEnd();
            });
    // InitPages goes first because SetID needs the picture source, and InitGeometry sets the left
    // id that UpdatePageIdsResting then shows.
    InitPages();
    InitGeometry();
    UpdatePageIdsResting();
    JoinFrameList();
    mStarted = true;
}

void UIBook::InitPages()
{
    Ref<UIBook> self(this);
    // Looks the picture up at the time of the call, so pages follow a later SetSprites without
    // another Init.
    auto source = [self](int32_t id) -> std::optional<std::string> {
        return self ? self->GetSprite(id) : std::nullopt;
    };
    for (Page* p : {static_cast<Page*>(mLeftPage.Get()), static_cast<Page*>(mRightPage.Get()),
                    static_cast<Page*>(mLeftSideOfPage.Get()), static_cast<Page*>(mRightSideOfPage.Get())})
        if (p) p->Init(source);
    for (TheDraggingPage* face : {mLeftSideOfPage.Get(), mRightSideOfPage.Get()})
        if (face) {
            face->SetActivevState(false);
            face->ResetShadowData();
        }
}

void UIBook::InitGeometry()
{
    // The size is read here once, at Start; the model, mask and faces do not follow a later resize
    // of the book.
    const Rect r = UIGeometry::Of(GetNode()).LocalRect;
    mModel = BookModel::Make(r.Width, r.Height);
    if (Node* mask = mClippingMask.Get()) mask->Rect().sizeDelta = mModel.ClippingMaskSize();
    for (TheDraggingPage* face : {mLeftSideOfPage.Get(), mRightSideOfPage.Get()})
        if (face) {
            face->GetNode()->Rect().sizeDelta = {mModel.PageWidth, r.Height};
            face->InitShadow({mModel.PageDiagonal, mModel.PageDiagonal});
        }
    // Overwrites a left id set before Start. At -1 the left page is blank and the right page shows
    // picture 0.
    mCurrentLeftId = -1;
    mIsDragging = false;
    mGliding = false;
}

std::optional<std::string> UIBook::GetSprite(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= mBookSprites.size()) return std::nullopt;
    return mBookSprites[static_cast<size_t>(index)];
}

void UIBook::SetCurrentLeftId(int32_t id)
{
    const int32_t count = static_cast<int32_t>(mBookSprites.size());
    mCurrentLeftId = std::clamp(id, -1, std::max(-1, count - 1));
}

void UIBook::SetSprites(std::vector<std::string> sprites)
{
    mBookSprites = std::move(sprites);
    // Abandons a turn in progress: without mDragPage, UpdateBook does nothing, and with both flags
    // cleared a new drag can begin.
    mDragPage.reset();
    mIsDragging = false;
    mGliding = false;
    mCurrentLeftId = -1;
    for (TheDraggingPage* face : {mLeftSideOfPage.Get(), mRightSideOfPage.Get()})
        if (face) face->SetActivevState(false);
    if (mStarted) UpdatePageIdsResting();
}

void UIBook::UpdatePageIdsResting()
{
    if (mLeftPage) mLeftPage->SetID(mCurrentLeftId);
    if (mRightPage) mRightPage->SetID(mCurrentLeftId + 1);
}

// Lays out four consecutive ids around the sheet. From the spread 1|2 a forward turn gives left
// page 1, faces 2 and 3, right page 4. A backward turn first lowers the left id to -1, giving a
// blank left page, faces 0 and 1, and right page 2.
void UIBook::UpdatePageIdsTurning()
{
    if (mLeftPage) mLeftPage->SetID(mCurrentLeftId);
    if (mLeftSideOfPage) mLeftSideOfPage->SetID(mCurrentLeftId + 1);
    if (mRightSideOfPage) mRightSideOfPage->SetID(mCurrentLeftId + 2);
    if (mRightPage) mRightPage->SetID(mCurrentLeftId + 3);
}

Vector2 UIBook::ToLocal(Vector2 world) const
{
    return UIGeometry::Of(GetNode()).WorldToLocal(world);
}

Vector2 UIBook::GetClickPos() const
{
    return mIsDragging ? mFinger : mModel.ClickPoint;
}

void UIBook::OnDragRightPageBegin(Vector2 world)
{
    const int32_t count = static_cast<int32_t>(mBookSprites.size());
    // Refuses a second turn while one is dragged or still gliding, since both would share the same
    // faces and ids. The last condition lets BeginDrag and UpdateBook use the faces without null
    // checks.
    if (mIsDragging || mGliding || mCurrentLeftId >= count - 1 || !mLeftSideOfPage || !mRightSideOfPage) return;
    // Must be set before UpdateBook, because GetClickPos returns mFinger only while this flag is
    // on.
    mIsDragging = true;
    mFinger = ToLocal(world);
    // The front face is LeftSide, which takes over the picture of the right page it covers;
    // RightSide is its back. The left-hand turn swaps the two.
    mDragPage = std::make_unique<DragRightPage>(this, &mModel, mLeftSideOfPage.Get(), mRightSideOfPage.Get(),
                                                mModel.BottomCenter);
    BeginDrag(mFinger);
    UpdatePageIdsTurning();
    UpdateBook();
}

void UIBook::OnDragLeftPageBegin(Vector2 world)
{
    if (mIsDragging || mGliding || mCurrentLeftId <= 0 || !mLeftSideOfPage || !mRightSideOfPage) return;
    mFinger = ToLocal(world);
    mDragPage = std::make_unique<DragLeftPage>(this, &mModel, mRightSideOfPage.Get(), mLeftSideOfPage.Get(),
                                               mModel.BottomCenter);
    BeginDrag(mFinger);
    mIsDragging = true;
    // Steps back at once, so that the ids describe the spread being uncovered. If the sheet is let
    // go on the left after all, FinishGlide adds the two again.
    SetCurrentLeftId(mCurrentLeftId - 2);
    UpdatePageIdsTurning();
    UpdateBook();
}

void UIBook::BeginDrag(Vector2 local)
{
    if (Node* mask = mClippingMask.Get()) mask->Rect().pivot = mDragPage->GetClippingMaskPivot();
    mModel.ClickPoint = local;
    for (TheDraggingPage* face : {mDragPage->FrontPage(), mDragPage->BackPage()})
        face->BeginDragPage(mDragPage->StartPos(), mDragPage->GetPagePivot());
}

void UIBook::OnDragUpdate(Vector2 world)
{
    if (!mIsDragging) return;
    mFinger = ToLocal(world);
    UpdateBook();
}

void UIBook::UpdateBook()
{
    if (!mDragPage) return;
    // During a glide GetClickPos returns ClickPoint itself, so the position set by Update is kept.
    mModel.ClickPoint = GetClickPos();
    mModel.CurrentPageCorner = mModel.CulculateDraggingCorner(mModel.ClickPoint);
    const Vector2 corner = mModel.CurrentPageCorner;
    const BookModel::Fold fold = mModel.CulculateFoldAngle(corner, mDragPage->GetBookCorner());
    const float maskAngle = BookModel::MaskAngle(fold.Angle);
    Place(mClippingMask.Get(), fold.Crossing, mDragPage->GetClippingMaskPivot(), maskAngle);

    TheDraggingPage* front = mDragPage->FrontPage();
    TheDraggingPage* back = mDragPage->BackPage();
    // The front face stays where the sheet lay; the back face hangs from the dragged corner.
    Place(front->GetNode(), mDragPage->StartPos(), mDragPage->GetPagePivot(), 0);
    // The back face's bottom edge has to run from the corner to the crossing. With the corner at
    // (60, -10) and the crossing at (60, -50) the direction is -90, which a right-page turn uses
    // as it is; a left-page turn adds 180, its pivot being at the other end of that edge.
    const float backAngle = mDragPage->GetValidAngle(BookModel::Direction(corner, fold.Crossing));
    Place(back->GetNode(), corner, mDragPage->GetPagePivot(), backAngle);

    // Beneath: the front face; above it the back face with the shadow along the fold.
    if (Node* mask = mClippingMask.Get()) {
        const int at = mask->GetSiblingIndex();
        front->GetNode()->SetSiblingIndex(at + 1);
        back->GetNode()->SetSiblingIndex(at + 2);
    }
    front->ResetShadowData();
    // The shadow lives in the back face's space: the mask's place and turn seen from there.
    const float rad = -backAngle / 57.29578f;
    const Vector2 d{fold.Crossing.x - corner.x, fold.Crossing.y - corner.y};
    const Vector2 pivot = mDragPage->GetPagePivot();
    const Rect faceRect = UIGeometry::Of(back->GetNode()).LocalRect;
    // Rotates d by minus the back face's turn, from book space into face space. In the example
    // above d is (0, -40), rad is a quarter turn and the result is (40, 0): 40 units along the
    // bottom edge from the pivot.
    const Vector2 fromPivot{d.x * std::cos(rad) - d.y * std::sin(rad), d.x * std::sin(rad) + d.y * std::cos(rad)};
    // Children of the face are anchored at its middle.
    const Vector2 middle{faceRect.X + faceRect.Width / 2, faceRect.Y + faceRect.Height / 2};
    // Turns add up from parent to child, so the face's own turn is taken off the mask's. Only a
    // left-page turn, whose page pivot is at x = 1, mirrors the shadow.
    back->SetShadowFollow({fromPivot.x - middle.x, fromPivot.y - middle.y}, maskAngle - backAngle,
                          mDragPage->GetClippingMaskPivot(), pivot.x > 0.5f);
}

void UIBook::OnDragEnd()
{
    if (!mIsDragging) return;
    mIsDragging = false;
    // Decided by the limited corner, not the raw finger, and kept for FinishGlide, which runs
    // frames later.
    mEndedLeft = mModel.CurrentPageCorner.x < mModel.BottomCenter.x;
    FlipAni(mModel.CurrentPageCorner.x > mModel.BottomCenter.x ? mModel.RightCorner : mModel.LeftCorner);
}

void UIBook::FlipAni(Vector2 target)
{
    mGlideTarget = target;
    const float t = mAniDuration > 0 ? mAniDuration : 0.5f;
    // Units per second, from the raw ClickPoint. From (-20, 30) to a left corner at (-100, -50) in
    // 0.5 s it is (-160, -160).
    mGlideVelocity = {(target.x - mModel.ClickPoint.x) / t, (target.y - mModel.ClickPoint.y) / t};
    mGliding = true;
}

void UIBook::Update()
{
    if (!mGliding) return;
    const float dt = GetWorld() ? static_cast<float>(GetWorld()->Times().DeltaTime) : 1.f / 60.f;
    mModel.ClickPoint.x += mGlideVelocity.x * dt;
    mModel.ClickPoint.y += mGlideVelocity.y * dt;
    // Tests x alone, in the direction of travel, since a step seldom lands exactly on the target.
    // With no horizontal distance left the glide ends on the next Update.
    const bool reached =
        mGlideVelocity.x >= 0 ? mModel.ClickPoint.x >= mGlideTarget.x : mModel.ClickPoint.x <= mGlideTarget.x;
    if (reached) mModel.ClickPoint = mGlideTarget;
    UpdateBook();
    // Comes after UpdateBook, which still needs the mDragPage that FinishGlide drops.
    if (reached) FinishGlide();
}

void UIBook::FinishGlide()
{
    mGliding = false;
    // Covers both directions: a forward turn that ended left moves on by two, and a backward turn
    // that ended left gets back the two taken at its start. A sheet that ended right leaves the id
    // alone.
    if (mEndedLeft) SetCurrentLeftId(mCurrentLeftId + 2);
    UpdatePageIdsResting();
    for (TheDraggingPage* face : {mLeftSideOfPage.Get(), mRightSideOfPage.Get()})
        if (face) {
            face->ResetShadowData();
            face->SetActivevState(false);
        }
    mDragPage.reset();
}

void UIBook::Register(ComponentRegistry& registry)
{
    registry.Register<UIBook>("UIBook", FieldBinder<UIBook>{}
                                            .Custom("mBookSprites",
                                                    [](UIBook& b, const nlohmann::json& j) {
                                                        // Assigns the list directly, without the reset and
                                                        // page refresh that SetSprites does. A value that is
                                                        // not an array of strings makes get throw.
                                                        b.mBookSprites = j.get<std::vector<std::string>>();
                                                    })
                                            .Field("mAniDuration", &UIBook::mAniDuration, FieldRange{0.05, 5}));
    registry.Register<rp::Page>("Page");
    registry.Register<TheDraggingPage>("TheDraggingPage");
    registry.Register<rp::Shadow>("Shadow");
    registry.Register<DragButton>("DragButton");
}

} // namespace rp
