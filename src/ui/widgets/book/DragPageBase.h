#pragma once

#include "engine/Math.h"
#include "ui/widgets/book/BookModel.h"

namespace rp {

class TheDraggingPage;
class UIBook;

// One drag of a sheet: which faces turn, where they start, and the four choices that tell a
// forward turn from a backward one.
class DragPageBase {
public:
    DragPageBase(UIBook* book, BookModel* model, TheDraggingPage* front, TheDraggingPage* back, Vector2 startPos)
        : mBook(book), mBookModel(model), mFrontPage(front), mBackPage(back), mStartPos(startPos)
    {}
    virtual ~DragPageBase() = default;

    virtual Vector2 GetClippingMaskPivot() const = 0;
    virtual Vector2 GetPagePivot() const = 0;
    virtual Vector2 GetBookCorner() const = 0;
    // The back face's turn for the direction (degrees) from the dragged corner to the fold.
    virtual float GetValidAngle(float degrees) const = 0;

    TheDraggingPage* FrontPage() const { return mFrontPage; }
    TheDraggingPage* BackPage() const { return mBackPage; }
    Vector2 StartPos() const { return mStartPos; }

protected:
    UIBook* mBook;
    BookModel* mBookModel;
    TheDraggingPage* mFrontPage;
    TheDraggingPage* mBackPage;
    Vector2 mStartPos;
};

// Turning forward: the right page's corner.
class DragRightPage : public DragPageBase {
public:
    using DragPageBase::DragPageBase;
    Vector2 GetClippingMaskPivot() const override { return {1, mBookModel->ClippingPivotY}; }
    Vector2 GetPagePivot() const override { return {0, 0}; }
    Vector2 GetBookCorner() const override { return mBookModel->RightCorner; }
    float GetValidAngle(float degrees) const override { return degrees; }
};

// Turning back: the left page's corner.
class DragLeftPage : public DragPageBase {
public:
    using DragPageBase::DragPageBase;
    Vector2 GetClippingMaskPivot() const override { return {0, mBookModel->ClippingPivotY}; }
    Vector2 GetPagePivot() const override { return {1, 0}; }
    Vector2 GetBookCorner() const override { return mBookModel->LeftCorner; }
    float GetValidAngle(float degrees) const override { return degrees + 180.f; }
};

} // namespace rp
