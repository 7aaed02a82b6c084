/*
 * Works out the user's folders and moves files from the older single-folder layout into them.
 * MoveOldUserFolders lists the candidate moves, MoveTree carries each out by renaming, copying or
 * merging, and a MoveReport gathers what becomes the returned lines. An entry that cannot be
 * renamed or copied is recorded, and the remaining ones are still tried.
 */
#include "platform/PlatformPaths.h"

#include "platform/program/XdgFolders.h"

#include <cctype>
#include <cerrno>
#include <iterator>

namespace rp {

namespace {

// The empty part gives both paths a trailing separator, so "/a/b", "/a/b/" and "/a/x/../b" all
// compare equal. Only the text is compared; symbolic links are not resolved.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b)
{
    return (a / "").lexically_normal() == (b / "").lexically_normal();
}

// A folder renamed whole counts as one entry, while a merged folder counts what was moved out of
// it.
struct MoveReport {
    size_t Moved = 0;
    std::vector<std::string> Left;
};

// Renames `from` to `to` when `to` is free; otherwise (or across file systems) moves what it holds
// one by one, leaving a file whose name is taken.
void MoveTree(const std::filesystem::path& from, const std::filesystem::path& to, MoveReport& report)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // Looks at a symbolic link itself, not its target, so a link is moved as a link even when it
    // dangles.
    const fs::file_status fromStatus = fs::symlink_status(from, ec);
    if (ec || !fs::exists(fromStatus)) return;
    const bool fromFolder = fs::is_directory(fromStatus);
    if (!fs::exists(fs::symlink_status(to, ec))) {
        fs::create_directories(to.parent_path(), ec);
        fs::rename(from, to, ec);
        if (!ec) {
            ++report.Moved;
            return;
        }
        // EXDEV means the two paths are on different file systems, where a rename cannot work.
        // Only then does it go on to copy; after another error the entry stays in place.
        if (ec.value() != EXDEV) {
            report.Left.push_back(from.string() + " (" + ec.message() + ")");
            return;
        }
        if (!fromFolder) {
            fs::copy(from, to, fs::copy_options::copy_symlinks, ec);
            // The source goes only after a complete copy. If removing it fails, both copies exist
            // and the entry is reported as left.
            if (!ec) fs::remove(from, ec);
            if (ec)
                report.Left.push_back(from.string() + " (" + ec.message() + ")");
            else
                ++report.Moved;
            return;
        }
        fs::create_directories(to, ec);
    }
    if (!fromFolder || !fs::is_directory(to, ec)) {
        report.Left.push_back(from.string() + " (" + to.string() + " is taken)");
        return;
    }
    std::vector<fs::path> entries;
    // The names are collected first because the moves below change the folder being read.
    for (const auto& entry : fs::directory_iterator(from, ec)) entries.push_back(entry.path());
    for (const auto& entry : entries) MoveTree(entry, to / entry.filename(), report);
    fs::remove(from, ec); // only when it is empty now
}

} // namespace

PlatformPaths PlatformPaths::FromEnvironment()
{
    return {XdgFolder(XdgKind::Config, "rhythmpad"), XdgFolder(XdgKind::Data, "rhythmpad"),
            XdgFolder(XdgKind::Cache, "rhythmpad"), XdgFolder(XdgKind::State, "rhythmpad")};
}

PlatformPaths PlatformPaths::InFolder(const std::filesystem::path& folder)
{
    return {folder, folder, folder, folder / "logs"};
}

PlatformPaths PlatformPaths::ForUserDir(const std::filesystem::path& userDir)
{
    PlatformPaths usual = FromEnvironment();
    if (SameFolder(userDir, usual.DataFolder)) return usual;
    return InFolder(userDir);
}

std::vector<std::string> MoveOldUserFolders(const PlatformPaths& paths)
{
    struct Move {
        std::filesystem::path From, To;
    };
    const std::filesystem::path& data = paths.DataFolder;
    const Move moves[] = {{data / "Cache", paths.CacheFolder / "Cache"},
                          {data / "music", paths.CacheFolder / "music"},
                          {data / "logs", paths.LogFolder}};
    std::vector<Move> all(std::begin(moves), std::end(moves));
    // Pictures loaded by address were kept at the top of the data folder.
    std::error_code ec;
    if (!SameFolder(data, paths.CacheFolder))
        for (const auto& entry : std::filesystem::directory_iterator(data, ec)) {
            std::string ext = entry.path().extension().string();
            // Lets "A.JPG" match ".jpg"; the unsigned cast keeps tolower defined for bytes above
            // 127.
            for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool picture = ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".gif" || ext == ".webp";
            if (picture && entry.is_regular_file(ec))
                all.push_back({entry.path(), paths.CacheFolder / entry.path().filename()});
        }
    std::vector<std::string> lines;
    for (const Move& move : all) {
        // With InFolder("/u") the logs would move from "/u/logs" to itself. Without this test each
        // file there would find its own name taken and be reported as left.
        if (SameFolder(move.From, move.To)) continue;
        MoveReport report;
        MoveTree(move.From, move.To, report);
        if (report.Moved)
            lines.push_back("moved " + move.From.string() + " to " + move.To.string() + " (" +
                            std::to_string(report.Moved) + (report.Moved == 1 ? " entry)" : " entries)"));
        for (const std::string& left : report.Left) lines.push_back("left " + left + " where it was");
    }
    return lines;
}

} // namespace rp
