#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rp::server {

// Checks an uploaded head picture: a PNG, JPEG or WebP file of at most `maxSide` pixels a side
// that decodes to an image. Gives the file extension to keep it under, or none.
std::optional<std::string> HeadPictureExtension(std::string_view bytes, int maxSide = 2048);

} // namespace rp::server
