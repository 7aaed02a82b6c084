#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

// A file written piece by piece and put in place whole. The pieces go to a temporary file in the
// target's folder (mode 0600); Commit flushes it to disk and renames it over the target. Until
// then, after any failed step, and when the writer is dropped uncommitted, the target keeps what
// it had and the temporary file is gone.
class AtomicFileWriter {
public:
    [[nodiscard]] static tl::expected<AtomicFileWriter, std::string> Create(const std::filesystem::path& path);

    AtomicFileWriter(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter& operator=(AtomicFileWriter&& other) noexcept;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    ~AtomicFileWriter() { Discard(); }

    // A failed append discards the file; later calls fail too.
    [[nodiscard]] tl::expected<void, std::string> Append(std::string_view bytes);
    [[nodiscard]] tl::expected<void, std::string> Commit();
    // Removes the temporary file; the target is left as it was.
    void Discard();

    // Whether a file name is one Create gives its temporary files (".<target>.tmp-" and six
    // letters or digits).
    static bool IsTemporaryName(std::string_view fileName);

    struct Sweep {
        size_t Removed = 0;
        std::vector<std::string> Errors;
    };
    // Removes the temporary files directly in `folder` that nobody has written to for `minAge`:
    // what a process killed mid-write leaves behind. Other files, sub-folders and links are left
    // alone; a missing folder is no error.
    static Sweep RemoveStaleTemporaries(const std::filesystem::path& folder, std::chrono::seconds minAge);

private:
    AtomicFileWriter(std::filesystem::path path, std::filesystem::path temp, int fd)
        : mPath(std::move(path)), mTemp(std::move(temp)), mFd(fd)
    {}
    tl::expected<void, std::string> Fail(std::string message);

    std::filesystem::path mPath;
    std::filesystem::path mTemp;
    int mFd = -1;
};

} // namespace rp
