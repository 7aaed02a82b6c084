#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/tween/IColorTarget.h"
#include "engine/ui/IUIDrawable.h"

namespace rp {

// Something drawn on a canvas with a colour; with RaycastTarget it also catches the pointer
// (even when fully transparent, which makes invisible hit areas).
class Graphic : public Component, public IColorTarget, public IUIDrawable {
public:
    bool RaycastTarget = true;

    Color GetColor() const override { return mColor; }
    void SetColor(const Color& color) override { mColor = color; }

    // Multiplied into the colour when drawn; selectables use it for their pressed look.
    void SetStateTint(Color tint) { mStateTint = tint; }
    Color StateTint() const { return mStateTint; }
    // A hidden graphic draws nothing but still catches the pointer (a toggle's checkmark when off).
    void SetShown(bool shown) { mShown = shown; }
    bool Shown() const { return mShown; }

    Color DrawColor() const
    {
        return {mColor.r * mStateTint.r, mColor.g * mStateTint.g, mColor.b * mStateTint.b, mColor.a * mStateTint.a};
    }

    void Draw(UIDrawContext&, const NodeGeometry&) override {}

protected:
    Color mColor = Color::White();
    Color mStateTint = Color::White();
    bool mShown = true;
};

} // namespace rp
