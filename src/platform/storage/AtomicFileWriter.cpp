/*
 * Writes a file under a temporary name and puts it in place by a rename, and clears out
 * temporaries that were left behind. Create opens the temporary, Append fills it and Commit
 * flushes and renames it. The open descriptor marks a usable writer: after a commit, a failure or
 * a move it is -1, and further writes return an error. RemoveStaleTemporaries finds leftovers by
 * name and age alone, so the name Create makes and the test in IsTemporaryName must agree.
 */
#include "platform/storage/AtomicFileWriter.h"

#include "platform/storage/FileError.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rp {

namespace {

// Create spells this mark out again in its pattern, so both must change together or the sweep no
// longer recognises the files.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr size_t kTemporaryRandom = 6; // mkostemp's XXXXXX

// A bare name such as "a.txt" has an empty parent, which could not be opened as a folder in
// Commit, so "." stands in.
std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

} // namespace

bool AtomicFileWriter::IsTemporaryName(std::string_view name)
{
    // The tail is 5 + 6 = 11 bytes, so the shortest match has 13: in ".a.tmp-Ab12Cd" the mark
    // starts at 13 - 11 = 2.
    const size_t tail = kTemporaryMark.size() + kTemporaryRandom;
    // "." + a target name of at least one byte + the tail.
    if (name.size() < 2 + tail || name.front() != '.') return false;
    const std::string_view mark = name.substr(name.size() - tail, kTemporaryMark.size());
    if (mark != kTemporaryMark) return false;
    for (char c : name.substr(name.size() - kTemporaryRandom)) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

AtomicFileWriter::Sweep AtomicFileWriter::RemoveStaleTemporaries(const std::filesystem::path& folder,
                                                                 std::chrono::seconds minAge)
{
    Sweep sweep;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        // A folder that does not exist has nothing to sweep and is not reported.
        if (ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
            sweep.Errors.push_back("cannot list " + folder.string() + ": " + ec.message());
        return sweep;
    }
    const std::time_t now = std::time(nullptr);
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::filesystem::path& path = it->path();
        if (!IsTemporaryName(path.filename().string())) continue;
        struct stat info {};
        // lstat: a link of that name is not ours, and what it points at is never touched.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // A file written to within minAge may be a live writer's (a clock set back counts as fresh).
        if (info.st_mtime > now || now - info.st_mtime < minAge.count()) continue;
        // ENOENT means the file went away since it was listed, which is the wanted result though
        // not counted as removed.
        if (::unlink(path.c_str()) == 0)
            ++sweep.Removed;
        else if (errno != ENOENT)
            sweep.Errors.push_back(FileError("cannot remove", path));
    }
    // A failed increment turns the iterator into the end one, so the loop stops and the error is
    // picked up here.
    if (ec) sweep.Errors.push_back("cannot list " + folder.string() + ": " + ec.message());
    return sweep;
}

tl::expected<AtomicFileWriter, std::string> AtomicFileWriter::Create(const std::filesystem::path& path)
{
    // The temporary shares the target's folder because rename cannot cross file systems.
    std::string pattern = (FolderOf(path) / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    // mkostemp overwrites the X's in place, so it needs a writable buffer ending in a zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC); // mode 0600
    if (fd < 0) return tl::unexpected(FileError("cannot create a temporary file next to", path));
    return AtomicFileWriter(path, std::filesystem::path(name.data()), fd);
}

// The source gives up both descriptor and temporary name; otherwise its Discard would close and
// unlink what the new writer now owns.
AtomicFileWriter::AtomicFileWriter(AtomicFileWriter&& other) noexcept
    : mPath(std::move(other.mPath)), mTemp(std::move(other.mTemp)), mFd(std::exchange(other.mFd, -1))
{
    other.mTemp.clear();
}

AtomicFileWriter& AtomicFileWriter::operator=(AtomicFileWriter&& other) noexcept
{
    // Without this test, self-assignment would discard the writer's own unfinished file.
    if (this != &other) {
        Discard();
        mPath = std::move(other.mPath);
        mTemp = std::exchange(other.mTemp, {});
        mFd = std::exchange(other.mFd, -1);
    }
    return *this;
}

// Both members are reset as they are used, so a repeated call does nothing.
void AtomicFileWriter::Discard()
{
    if (mFd >= 0) ::close(std::exchange(mFd, -1));
    if (!mTemp.empty()) ::unlink(std::exchange(mTemp, {}).c_str());
}

// Callers build the message before this runs, while mTemp still holds the name that Discard
// clears.
tl::expected<void, std::string> AtomicFileWriter::Fail(std::string message)
{
    Discard();
    return tl::unexpected(std::move(message));
}

tl::expected<void, std::string> AtomicFileWriter::Append(std::string_view bytes)
{
    if (mFd < 0) return tl::unexpected("cannot write " + mPath.string() + ": the file was discarded");
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take only part of the bytes, so the loop goes on from where it stopped.
        ssize_t n = ::write(mFd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Fail(FileError("cannot write", mTemp, n == 0 ? ENOSPC : errno));
        done += static_cast<size_t>(n);
    }
    return {};
}

tl::expected<void, std::string> AtomicFileWriter::Commit()
{
    if (mFd < 0) return tl::unexpected("cannot write " + mPath.string() + ": the file was discarded");
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    if (::fsync(mFd) != 0) return Fail(FileError("cannot flush", mTemp));
    // The descriptor is given up even when close fails, so Fail does not close it twice.
    if (::close(std::exchange(mFd, -1)) != 0) return Fail(FileError("cannot close", mTemp));
    if (::rename(mTemp.c_str(), mPath.c_str()) != 0) return Fail(FileError("cannot replace", mPath));
    // The temporary name no longer exists, and clearing it keeps a later Discard from unlinking
    // anything.
    mTemp.clear();
    // Makes the rename itself durable; a failure here leaves a correct file, so it is not an error.
    int dir = ::open(FolderOf(mPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace rp
