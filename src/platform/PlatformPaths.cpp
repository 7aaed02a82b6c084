#include "platform/PlatformPaths.h"

#include <cstdlib>

namespace rp {

namespace {

std::filesystem::path XdgFolder(const char* variable, const char* fallbackUnderHome)
{
    const char* value = std::getenv(variable);
    if (value && *value && std::filesystem::path(value).is_absolute())
        return std::filesystem::path(value) / "rhythmpad";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / fallbackUnderHome / "rhythmpad";
}

} // namespace

PlatformPaths PlatformPaths::FromEnvironment()
{
    return {XdgFolder("XDG_CONFIG_HOME", ".config"), XdgFolder("XDG_DATA_HOME", ".local/share")};
}

PlatformPaths PlatformPaths::InFolder(const std::filesystem::path& folder)
{
    return {folder, folder};
}

PlatformPaths PlatformPaths::ForUserDir(const std::filesystem::path& userDir)
{
    PlatformPaths usual = FromEnvironment();
    auto same = [](const std::filesystem::path& a, const std::filesystem::path& b) {
        return (a / "").lexically_normal() == (b / "").lexically_normal();
    };
    if (same(userDir, usual.DataFolder)) return usual;
    return InFolder(userDir);
}

} // namespace rp
