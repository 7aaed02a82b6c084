/*
 * Reads and replaces whole files, and handles the folder and renaming work around them. Write runs
 * an AtomicFileWriter through Create, Append and Commit in that order, while Read and MoveAside
 * call the system directly. Failures come back as text in the expected value.
 */
#include "platform/storage/AtomicFile.h"

#include "platform/storage/AtomicFileWriter.h"
#include "platform/storage/FileError.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rp {

namespace {

// Closes the descriptor on every path out.
struct Fd {
    int Value = -1;
    ~Fd()
    {
        if (Value >= 0) ::close(Value);
    }
    int Release()
    {
        int v = Value;
        Value = -1;
        return v;
    }
};

} // namespace

tl::expected<void, std::string> AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes)
{
    auto file = AtomicFileWriter::Create(path);
    if (!file) return tl::unexpected(file.error());
    // A failed Append has already discarded the temporary file, so returning early needs no
    // cleanup.
    if (auto appended = file->Append(bytes); !appended) return appended;
    return file->Commit();
}

tl::expected<std::optional<std::string>, std::string> AtomicFile::Read(const std::filesystem::path& path)
{
    Fd fd{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (fd.Value < 0) {
        // A missing file gives an empty optional, while an existing file of zero bytes gives an
        // optional holding an empty string.
        if (errno == ENOENT) return std::optional<std::string>();
        return tl::unexpected(FileError("cannot open", path));
    }
    std::string content;
    char buffer[16 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.Value, buffer, sizeof buffer);
        // A signal can interrupt a read before any byte arrives, and that is retried rather than
        // reported.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return tl::unexpected(FileError("cannot read", path));
        if (n == 0) break;
        content.append(buffer, static_cast<size_t>(n));
    }
    return std::optional<std::string>(std::move(content));
}

tl::expected<std::filesystem::path, std::string> AtomicFile::MoveAside(const std::filesystem::path& path,
                                                                       std::string_view reason)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path.string() + "." + std::string(reason) + "-" + stamp;
    std::filesystem::path target = base;
    // rename would silently replace an existing target, so a free name is looked for first:
    // "a.bad-STAMP", then "a.bad-STAMP-1", "a.bad-STAMP-2" and so on.
    for (int i = 1; std::filesystem::exists(target) && i < 1000; ++i) target = base + "-" + std::to_string(i);
    if (::rename(path.c_str(), target.c_str()) != 0) return tl::unexpected(FileError("cannot move aside", path));
    return target;
}

tl::expected<void, std::string> AtomicFile::EnsurePrivateFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    // An existing folder returns here with its permissions left as they are.
    if (std::filesystem::is_directory(folder, ec)) return {};
    std::filesystem::create_directories(folder, ec);
    if (ec) return tl::unexpected("cannot create folder " + folder.string() + ": " + ec.message());
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
    return {};
}

} // namespace rp
