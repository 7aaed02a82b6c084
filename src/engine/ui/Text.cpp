/*
 * Turns a text component's string into lines, places them in the node's rectangle and passes them
 * to the draw context. Draw takes the lines from LayoutFor, their number from VisibleLineCount and
 * their positions from LineOrigin; these share one cached layout and agree because they pass the
 * same width and scale. With RichText on, markup is parsed out first, so line offsets and colour
 * spans both index the plain text.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/UIDrawContext.h"
#include "engine/ui/UIGeometry.h"

namespace rp {

// Rounds to the nearest whole pixel but never below 1: size 28 at scale 0.5 gives 14, while at
// 0.01 it rounds to 0 and is raised to 1.
int Text::PixelSizeAt(float scale) const
{
    return std::max(1, static_cast<int>(std::lround(FontSize * scale)));
}

const RichTextResult* Text::Rich() const
{
    if (!RichText) return nullptr;
    // Comparing with the string parsed last lets SetText simply assign mText, with no cache to
    // reset.
    if (!mHasRich || mRichSource != mText) {
        mRich = ParseRichText(mText);
        mRichSource = mText;
        mHasRich = true;
    }
    return &mRich;
}

const std::string& Text::PlainText() const
{
    const RichTextResult* r = Rich();
    return r ? r->Plain : mText;
}

// Holds a single layout: a call with other inputs overwrites the object that earlier returned
// references point to.
const TextLayoutResult& Text::LayoutFor(float widthUnits, float scale) const
{
    const std::string& shown = PlainText();
    TextLayoutKey key;
    key.PixelSize = PixelSizeAt(scale);
    key.Style = Style;
    // Rounding to whole pixels keeps tiny width changes from forcing a new layout: 100.3 units at
    // scale 1.5 is 150.45, stored as 150. Without wrapping the key holds -1, so the width no
    // longer matters.
    key.WrapWidth =
        HorizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1.f, std::floor(widthUnits * scale + 0.5f)) : -1.f;
    key.LineSpacing = LineSpacing;
    if (mHasLayout && mLayoutKey.PixelSize == key.PixelSize && mLayoutKey.Style == key.Style &&
        mLayoutKey.WrapWidth == key.WrapWidth && mLayoutKey.LineSpacing == key.LineSpacing && mLayoutKey.Text == shown)
        return mLayout;
    // The string is copied only on a miss; a hit compares it in place.
    key.Text = shown;
    mLayout = TextEngine::Shared().Layout(key);
    mLayoutKey = std::move(key);
    mHasLayout = true;
    return mLayout;
}

// Uses a key of its own and leaves the cache alone, so measuring does not evict the layout Draw
// uses, but each call lays out again.
Vector2 Text::PreferredSize() const
{
    TextLayoutKey key;
    key.Text = PlainText();
    key.PixelSize = PixelSizeAt(1.f);
    key.Style = Style;
    key.LineSpacing = LineSpacing;
    TextLayoutResult r = TextEngine::Shared().Layout(key);
    return {std::ceil(r.Width), std::ceil(r.LineHeight * static_cast<float>(r.Lines.size()))};
}

size_t Text::VisibleLineCount(const NodeGeometry& g) const
{
    float scale = g.Scale();
    const TextLayoutResult& L = LayoutFor(g.LocalRect.Width, scale);
    size_t n = L.Lines.size();
    if (VerticalOverflow == VerticalWrapMode::Truncate && L.LineHeight > 0) {
        // Half a pixel of tolerance saves a line that just misses: 59.6 px with 30 px lines gives
        // 60.1 / 30, so 2 fit. At least one line is kept when the box is shorter than a line.
        size_t fit = static_cast<size_t>(std::floor((g.LocalRect.Height * scale + 0.5f) / L.LineHeight));
        n = std::min(n, std::max<size_t>(1, fit));
    }
    return n;
}

Vector2 Text::LineOrigin(const NodeGeometry& g, float outputHeight, size_t i) const
{
    float scale = g.Scale();
    const TextLayoutResult& L = LayoutFor(g.LocalRect.Width, scale);
    Rect wb = g.WorldBounds();
    float left = wb.X, top = outputHeight - wb.YMax();
    float wpx = g.LocalRect.Width * scale, hpx = g.LocalRect.Height * scale;
    // Counting at least one line gives empty text a position too, which a caret needs.
    size_t n = std::max<size_t>(1, VisibleLineCount(g));
    float blockH = L.LineHeight * static_cast<float>(n);
    float lineW = i < L.Lines.size() ? L.Lines[i].Width : 0.f;
    // The anchor factor shares out the free space: two 30 px lines centred in 100 px start at 20
    // and 50. A block taller than the box makes that space negative and sticks out.
    return {left + (wpx - lineW) * AnchorX(Alignment),
            top + (hpx - blockH) * AnchorYFromTop(Alignment) + L.LineHeight * i};
}

void Text::Draw(UIDrawContext& dc, const NodeGeometry& g)
{
    if (!mShown || PlainText().empty()) return;
    float scale = g.Scale();
    if (scale <= 1e-4f) return;
    const TextLayoutResult& L = LayoutFor(g.LocalRect.Width, scale);
    if (L.Lines.empty() || L.LineHeight <= 0) return;
    size_t n = VisibleLineCount(g);
    Color c = DrawColor();
    const RichTextResult* rich = Rich();
    const std::string& shown = PlainText();
    for (size_t i = 0; i < n; ++i) {
        const TextLine& line = L.Lines[i];
        // An empty line draws nothing but still takes its height, since origins depend on i.
        if (line.End <= line.Begin) continue;
        Vector2 origin = LineOrigin(g, dc.OutputHeight(), i);
        if (!rich || rich->Spans.empty()) {
            dc.DrawTextLine(shown.substr(line.Begin, line.End - line.Begin), L.PixelSize, Style, origin, c);
            continue;
        }
        // Pieces of the line between colour changes, each placed after the text before it.
        size_t at = line.Begin;
        while (at < line.End) {
            Color pc = c;
            size_t end = line.End;
            for (const ColourSpan& sp : rich->Spans) {
                if (sp.End <= at) continue;
                if (sp.Begin <= at) {
                    // A span replaces the text's own colour but keeps the state tint, and its
                    // alpha is multiplied by the text's so fades still apply.
                    pc = {sp.Colour.r * mStateTint.r, sp.Colour.g * mStateTint.g, sp.Colour.b * mStateTint.b,
                          sp.Colour.a * c.a};
                    end = std::min(end, sp.End);
                } else {
                    end = std::min(end, sp.Begin);
                }
                break;
            }
            // Measures the whole prefix from the line start instead of summing piece widths, so
            // errors do not add up.
            float x = TextEngine::Shared().Measure(std::string_view(shown).substr(line.Begin, at - line.Begin),
                                                   L.PixelSize, Style);
            dc.DrawTextLine(shown.substr(at, end - at), L.PixelSize, Style, {origin.x + x, origin.y}, pc);
            at = end;
        }
    }
}

} // namespace rp
