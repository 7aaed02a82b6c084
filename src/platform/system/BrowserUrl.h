#pragma once

#include <string_view>

namespace rp {

// True for an absolute http:// or https:// address with a host and nothing a command line or a
// browser could read as something else (spaces, control characters, a leading '-').
bool IsBrowsableUrl(std::string_view url);

} // namespace rp
