#include "platform/program/DataFolder.h"

namespace rp {

namespace {

bool IsFolder(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool IsFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

} // namespace

std::filesystem::path ProgramFolder()
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

std::optional<std::filesystem::path> FindDataFolderFrom(const std::filesystem::path& programFolder)
{
    if (programFolder.empty()) return std::nullopt;
    const std::filesystem::path installed = (programFolder / RP_DATA_FROM_BIN).lexically_normal();
    if (IsFolder(installed)) return installed;
    // A build tree: the program sits a few folders below the build's root, which CMake marks
    // with its cache file; the data folder is beside it.
    std::filesystem::path folder = programFolder;
    for (int up = 0; up < 4 && !folder.empty(); ++up) {
        if (IsFile(folder / "CMakeCache.txt") && IsFolder(folder / "data")) return folder / "data";
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> FindDataFolder()
{
    return FindDataFolderFrom(ProgramFolder());
}

} // namespace rp
