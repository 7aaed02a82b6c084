#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/MemberList.h"
#include "engine/ui/JsonEnum.h"

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/RectTransform.h"
#include "engine/tween/IFillTarget.h"
#include "engine/ui/Graphic.h"

namespace rp {

struct SpriteImage;

// Border of a sliced sprite in sprite pixels: these edges keep their size, the middle stretches.
struct SpriteBorder {
    float Left = 0, Bottom = 0, Right = 0, Top = 0;
    bool operator==(const SpriteBorder&) const = default;
};
void from_json(const nlohmann::json& j, SpriteBorder& b); // [l, b, r, t] or {"left":..}

// A sprite (PNG/JPG/SVG from the data folder) or, without one, a plain colour rectangle.
class Image : public Graphic, public IFillTarget {
public:
    enum class ImageType : uint8_t { Simple, Sliced, Filled };
    enum class FillMethodType : uint8_t { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    using FillOriginType = int;

    std::string Sprite; // path in the data folder; empty draws the colour
    // Draws only inside this node's rectangle, turned or not (a page under a turned mask). Simple
    // images only; the others ignore it.
    RP_REFS((Node, ClipTo))
    ImageType Type = ImageType::Simple;
    FillMethodType FillMethod = FillMethodType::Horizontal;
    FillOriginType FillOrigin = 0;
    bool FillClockwise = true;
    bool PreserveAspect = false;
    SpriteBorder Border;
    // Sprite pixels per canvas unit of the border: 2 draws the edges at half size.
    float PixelsPerUnitMultiplier = 1.f;

    float GetFillAmount() const override { return mFillAmount; }
    void SetFillAmount(float amount) override { mFillAmount = math::Clamp01(amount); }

    // The sprite's size in pixels (its intrinsic size for SVG); (0,0) without one or when it
    // cannot be read.
    Vector2 NativeSize() const;
    // Sizes the rect to the sprite's native size.
    void SetNativeSize();

    void Draw(UIDrawContext& dc, const NodeGeometry& g) override;
    // The part of r a sprite covers, kept at its aspect when PreserveAspect asks for it.
    Rect AspectRect(const Rect& r, const SpriteImage* sp) const;

private:
    float mFillAmount = 1.f;
};

RP_JSON_ENUM(Image::ImageType, {{Image::ImageType::Simple, "Simple"},
                                {Image::ImageType::Sliced, "Sliced"},
                                {Image::ImageType::Filled, "Filled"}})
RP_JSON_ENUM(Image::FillMethodType, {{Image::FillMethodType::Horizontal, "Horizontal"},
                                     {Image::FillMethodType::Vertical, "Vertical"},
                                     {Image::FillMethodType::Radial360, "Radial360"}})

} // namespace rp
