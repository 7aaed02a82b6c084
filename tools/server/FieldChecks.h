#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rp::server {

// Checks of values that reach storage and other users' screens.
namespace FieldChecks {

// The code points of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF), or nothing.
std::optional<std::vector<char32_t>> DecodeUtf8(std::string_view text);

// Text every backend stores as it is: well-formed UTF-8 without NUL.
bool StorableText(std::string_view text);

// A device identifier is a credential compared byte for byte: printable ASCII (space included), 1 to 128 of them.
bool ValidDeviceId(std::string_view id);

// A nickname shows in other users' rankings: well-formed UTF-8 of at most 48 bytes, with a
// visible letter or digit, and no controls, format characters (zero-width, text direction, …),
// line or paragraph separators, or spaces other than the plain one.
bool ValidNickname(std::string_view nick);

} // namespace FieldChecks

} // namespace rp::server
