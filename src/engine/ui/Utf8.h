#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rp::utf8 {

// Length of the UTF-8 sequence starting at s[i] (1 for a stray byte), and its code point.
size_t SequenceLength(std::string_view s, size_t i, uint32_t* codePoint = nullptr);
// Byte offsets of every code point, plus s.size() at the end.
std::vector<size_t> Offsets(std::string_view s);
size_t CodePointCount(std::string_view s);
// Drops bytes that do not form valid UTF-8, so bad input cannot break layout or rendering.
std::string Sanitize(std::string_view s);
// Appends the code point's bytes as it is; callers replace what must not be encoded first.
void Append(std::string& out, uint32_t codePoint);

} // namespace rp::utf8
