#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

namespace rp {

// "what path: reason" for a failed file call, the reason taken from errno unless given.
inline std::string FileError(std::string_view what, const std::filesystem::path& path, int error = errno)
{
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

} // namespace rp
