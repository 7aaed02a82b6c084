#pragma once
// Standard-alphabet Base64 with padding, for the app, the server and the tools alike.

#include <optional>
#include <string>
#include <string_view>

namespace rp {

std::string Base64Encode(std::string_view bytes);

// Strict: a multiple of four characters of the standard alphabet, "=" only as the last one or
// two; none for anything else (white space included).
std::optional<std::string> Base64Decode(std::string_view text);

} // namespace rp
