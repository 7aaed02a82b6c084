#pragma once

#include <filesystem>
#include <optional>

namespace rp {

// The folder of the running program's executable (from /proc/self/exe).
std::filesystem::path ProgramFolder();

// The read-only data folder of the programs, found from where the running program is: the
// installed share/rhythmpad beside its bin folder, or, when it runs from a build tree, that
// build's data folder. Nothing of the build's own location is compiled in, so an installed or
// moved tree finds its data the same way.
std::optional<std::filesystem::path> FindDataFolder();
// The same from a given program folder (tests).
std::optional<std::filesystem::path> FindDataFolderFrom(const std::filesystem::path& programFolder);

} // namespace rp
