#pragma once

#include <filesystem>
#include <string>

namespace rp {

// The user's base folders of the XDG base-directory rules, for every program of the project.
enum class XdgKind { Config, Data, Cache, State };

// $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME or $XDG_STATE_HOME when set to an absolute
// path (a relative one is ignored, as the rules say), else ~/.config, ~/.local/share, ~/.cache or
// ~/.local/state under $HOME, else under the account's home from the password database, else
// under the temporary folder.
std::filesystem::path XdgHome(XdgKind kind);
// XdgHome(kind) / name, e.g. XdgFolder(XdgKind::Cache, "rhythmpad").
std::filesystem::path XdgFolder(XdgKind kind, const std::string& name);

} // namespace rp
