#pragma once
// UTF-8 checks and repairs shared by the binary stream and the table tools.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rp {

// True when the bytes are well-formed UTF-8 (no overlongs, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

// The bytes decoded as UTF-8 the way the standard decoders do it: every maximal ill-formed
// subsequence becomes one U+FFFD. Valid input comes back unchanged.
std::string RepairUtf8(std::span<const uint8_t> bytes);
std::string RepairUtf8(std::string_view text);

} // namespace rp
