#include "app/AppOptions.h"

#include <cstdlib>

namespace rp {

std::filesystem::path DefaultDataDir()
{
    if (const char* dir = std::getenv("RHYTHMPAD_DATA_DIR"); dir && *dir) return dir;
    return RP_DEFAULT_DATA_DIR;
}

std::filesystem::path DefaultUserDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "rhythmpad";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "rhythmpad";
    return std::filesystem::temp_directory_path() / "rhythmpad";
}

} // namespace rp
