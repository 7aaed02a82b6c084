#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

#include "engine/render/TextEngine.h"
#include "engine/tween/ITextTarget.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace rp {

// UTF-8 text in the UI font (CJK included). '\n' breaks a line; with Wrap, long lines break at
// spaces, between CJK characters, or inside a word that is wider than the rectangle.
class Text : public Graphic, public ITextTarget {
public:
    enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
    enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

    int FontSize = 28;
    TextAnchor Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode VerticalOverflow = VerticalWrapMode::Truncate;
    float LineSpacing = 1.f;
    FontStyle Style = FontStyle::Normal;
    // Reads <color=..>, <b>, <i>, <size=..> markup (see RichText.h) instead of showing it.
    bool RichText = false;

    std::string GetText() const override { return mText; }
    void SetText(std::string_view text) override { mText = std::string(text); }
    const std::string& Content() const { return mText; }
    // What is shown: the content without its markup when RichText is on.
    const std::string& PlainText() const;

    // Lines as laid out for a box `widthUnits` wide at `scale` output pixels per unit; cached, so
    // asking again with the same inputs costs nothing.
    const TextLayoutResult& LayoutFor(float widthUnits, float scale) const;
    // Size in canvas units the text wants without wrapping (at scale 1).
    Vector2 PreferredSize() const;
    // Pixel size of the font at a given scale.
    int PixelSizeAt(float scale) const;

    // Placement of the laid-out lines on the output for the node geometry `g`: how many lines
    // show, and the top-left output pixel of line i (what Draw uses; input fields place the caret).
    size_t VisibleLineCount(const NodeGeometry& g) const;
    Vector2 LineOrigin(const NodeGeometry& g, float outputHeight, size_t line) const;

    void Draw(UIDrawContext& dc, const NodeGeometry& g) override;

private:
    const RichTextResult* Rich() const;

    std::string mText;
    mutable std::string mRichSource;
    mutable RichTextResult mRich;
    mutable bool mHasRich = false;
    mutable TextLayoutKey mLayoutKey;
    mutable TextLayoutResult mLayout;
    mutable bool mHasLayout = false;
};

RP_JSON_ENUM(Text::HorizontalWrapMode,
             {{Text::HorizontalWrapMode::Wrap, "Wrap"}, {Text::HorizontalWrapMode::Overflow, "Overflow"}})
RP_JSON_ENUM(Text::VerticalWrapMode,
             {{Text::VerticalWrapMode::Truncate, "Truncate"}, {Text::VerticalWrapMode::Overflow, "Overflow"}})

} // namespace rp
