#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace rp {

// Whole-file reads and crash-safe replacement of small private files (preferences, credentials).
class AtomicFile {
public:
    // Writes `bytes` to a temporary file in the target's folder, flushes it to disk and renames it
    // over `path`, so a reader sees either the old content or the new one, never a mix. The new
    // file is readable only by the user (0600). On failure the old file is untouched, the
    // temporary file is gone and the error says why.
    [[nodiscard]] static tl::expected<void, std::string> Write(const std::filesystem::path& path,
                                                               std::string_view bytes);

    // The file's bytes; none (no error) when it does not exist, an error text when it cannot be read.
    [[nodiscard]] static tl::expected<std::optional<std::string>, std::string> Read(const std::filesystem::path& path);

    // Renames a file that cannot be used to "<name>.<reason>-<local time>" (with a counter when
    // that name is taken) so its content is kept for inspection; the new name, or an error.
    [[nodiscard]] static tl::expected<std::filesystem::path, std::string> MoveAside(const std::filesystem::path& path,
                                                                                    std::string_view reason);

    // Creates the folder (and its parents) readable only by the user; false with a reason.
    [[nodiscard]] static tl::expected<void, std::string> EnsurePrivateFolder(const std::filesystem::path& folder);
};

} // namespace rp
