/*
 * Resolves a user's base folder for one kind of data, taking the environment variable first and a
 * folder under the home second. RuleOf supplies both names, XdgHome picks between them, and
 * XdgFolder appends the program's name. Nothing here creates a folder.
 */
#include "platform/program/XdgFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace rp {

namespace {

struct XdgRule {
    const char* Variable;
    const char* UnderHome;
};

XdgRule RuleOf(XdgKind kind)
{
    switch (kind) {
        case XdgKind::Config:
            return {"XDG_CONFIG_HOME", ".config"};
        case XdgKind::Data:
            return {"XDG_DATA_HOME", ".local/share"};
        case XdgKind::Cache:
            return {"XDG_CACHE_HOME", ".cache"};
        case XdgKind::State:
            return {"XDG_STATE_HOME", ".local/state"};
    }
    // Reached only by a value outside the enumerators, which is treated as Data.
    return {"XDG_DATA_HOME", ".local/share"};
}

std::filesystem::path HomeFolder()
{
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && *entry->pw_dir) return entry->pw_dir;
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec);
}

} // namespace

std::filesystem::path XdgHome(XdgKind kind)
{
    const XdgRule rule = RuleOf(kind);
    if (const char* value = std::getenv(rule.Variable); value && *value && std::filesystem::path(value).is_absolute())
        return value;
    return HomeFolder() / rule.UnderHome;
}

std::filesystem::path XdgFolder(XdgKind kind, const std::string& name)
{
    return XdgHome(kind) / name;
}

} // namespace rp
