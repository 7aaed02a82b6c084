#pragma once

#include <string>
#include <string_view>

namespace rp {

// A log line's <color=#rrggbb[aa]>…</color> markup (or a colour name, as texts use it) for a console:
// with `ansi` the colours become terminal escapes, the colour around an inner one resumes after it
// and the line ends in the terminal's own colour; without, the tags are taken out. A colour tag whose
// value is no colour is taken out as well and leaves the colour as it is. Other text, a lone '<'
// included, stays as written.
std::string RenderLogMarkup(std::string_view line, bool ansi);

} // namespace rp
