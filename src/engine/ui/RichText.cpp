/*
 * Strips colour and style markup from a string, giving plain text plus coloured byte ranges into
 * it. One pass copies characters to the plain text while a stack tracks open colours. Ranges are
 * cut wherever a nested colour opens or closes, so they never overlap.
 */
#include "engine/ui/RichText.h"

#include <algorithm>

namespace rp {

RichTextResult ParseRichText(std::string_view s)
{
    RichTextResult r;
    std::vector<std::pair<Color, size_t>> stack; // open colours and where they began
    // Ends the innermost colour; with none open, a stray closing tag does nothing.
    // "a<color=red>b<color=blue>c</color>d</color>" gives "abcd" with red 1-2, blue 2-3 and red
    // 3-4, ends exclusive.
    auto closeSpan = [&](size_t end) {
        if (stack.empty()) return;
        auto [c, begin] = stack.back();
        stack.pop_back();
        if (end > begin) r.Spans.push_back({begin, end, c});
        // The colour around it resumes here.
        if (!stack.empty()) stack.back().second = end;
    };
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.starts_with("color=") || tag.starts_with("colour=")) {
                    std::string value(tag.substr(tag.find('=') + 1));
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                        value = value.substr(1, value.size() - 2);
                    Color c;
                    if (Color::TryParseHex(value.c_str(), c) || Color::TryParseName(value, c)) {
                        // The outer colour's stretch ends where the inner one starts.
                        if (!stack.empty() && r.Plain.size() > stack.back().second)
                            r.Spans.push_back({stack.back().second, r.Plain.size(), stack.back().first});
                        // The start is an offset in the plain text, so removed tags do not shift
                        // it.
                        stack.push_back({c, r.Plain.size()});
                    } else {
                        known = false;
                    }
                } else if (tag == "/color" || tag == "/colour") {
                    closeSpan(r.Plain.size());
                } else if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                           tag.starts_with("size=")) {
                } else {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is copied, even after an unknown tag, so a real tag further along is
        // still found: in "a < b <b>" the first '<' stays and "<b>" goes.
        r.Plain += s[i++];
    }
    // Unclosed colours run to the end.
    while (!stack.empty()) closeSpan(r.Plain.size());
    std::sort(r.Spans.begin(), r.Spans.end(),
              [](const ColourSpan& a, const ColourSpan& b) { return a.Begin < b.Begin; });
    return r;
}

} // namespace rp
