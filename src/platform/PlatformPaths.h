#pragma once

#include <filesystem>

namespace rp {

// Where the app keeps what belongs to the user.
struct PlatformPaths {
    std::filesystem::path ConfigFolder; // preferences
    std::filesystem::path DataFolder;   // credentials file and key, cache, songs, logs

    // "$XDG_CONFIG_HOME/rhythmpad" and "$XDG_DATA_HOME/rhythmpad" (with the usual fallbacks under $HOME).
    static PlatformPaths FromEnvironment();
    // Everything in one folder (the app's --user-dir, tests).
    static PlatformPaths InFolder(const std::filesystem::path& folder);
    // The app's user folder: the usual split when it is the default data folder, everything in it
    // when it was chosen (so a chosen folder never touches the user's own preferences).
    static PlatformPaths ForUserDir(const std::filesystem::path& userDir);
};

} // namespace rp
