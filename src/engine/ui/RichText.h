#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace rp {

// A stretch of the plain text drawn in its own colour.
struct ColourSpan {
    size_t Begin = 0, End = 0; // bytes of the plain text
    Color Colour;
};

struct RichTextResult {
    std::string Plain;
    std::vector<ColourSpan> Spans;
};

// Reads the markup texts use: <color=#rrggbb[aa]>..</color> (or a colour name such as red) sets
// a colour; <b>, <i> and <size=..> with their closing tags are taken out and drawn plainly. Tags
// it does not know, and a lone '<', stay as written.
RichTextResult ParseRichText(std::string_view markup);

} // namespace rp
