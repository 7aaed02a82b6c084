#pragma once
// File names and writes of the download cache. Names arrive from the server (an asset name or
// the last segment of a URL), so a name that could leave its folder is refused.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rp::CacheFiles {

// False for an empty name, ".", "..", and names holding "/", "\" or NUL.
bool IsSafeName(std::string_view name);
// The decoded last path segment of a URL (query and fragment left out); none when it is not
// a safe name.
std::optional<std::string> LastSegmentName(std::string_view url);
// The name for a log line: control bytes as "\xNN", so a refused name shows what it held.
std::string Printable(std::string_view name);
// "%41" -> "A"; malformed escapes are kept as they are.
std::string PercentDecode(std::string_view text);
// "file://" and the path with the characters a URL cannot carry escaped.
std::string FileUrl(const std::filesystem::path& path);
// Writes a temporary file beside `path` and renames it over `path`, so a reader never sees a
// half-written file under the real name. False, with the reason in `error`, when it failed;
// the temporary file is removed then and `path` keeps what it had.
bool WriteAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string& error);

} // namespace rp::CacheFiles
