/*
 * Gives the storage tests a scratch directory type and two ways to look at the disk without
 * changing it: the permission bits of a path and the entries of a folder that share a name prefix.
 */
#pragma once

#include "support/ScratchDir.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace rp::test {

using ScratchFolder = ScratchDir;

// Permission bits of a file (0600 ...).
inline unsigned Mode(const std::filesystem::path& path)
{
    struct stat st {};
    // A failed stat gives 0, the same answer as a file with no permission bits.
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Files in the folder whose name starts with `prefix`.
inline std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& folder,
                                                            const std::string& prefix)
{
    std::vector<std::filesystem::path> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0) out.push_back(entry.path());
    return out;
}

} // namespace rp::test
