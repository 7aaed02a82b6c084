/*
 * Picks the default folders: a set but empty RHYTHMPAD_DATA_DIR counts as unset, and an empty data
 * path means none was found.
 */
#include "app/AppOptions.h"

#include "platform/program/DataFolder.h"
#include "platform/program/XdgFolders.h"

#include <cstdlib>

namespace rp {

std::filesystem::path DefaultDataDir()
{
    if (const char* dir = std::getenv("RHYTHMPAD_DATA_DIR"); dir && *dir) return dir;
    return FindDataFolder().value_or(std::filesystem::path());
}

std::filesystem::path DefaultUserDir()
{
    return XdgFolder(XdgKind::Data, "rhythmpad");
}

} // namespace rp
