#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace rp {

// Where the app keeps what belongs to the user.
struct PlatformPaths {
    std::filesystem::path ConfigFolder; // preferences
    std::filesystem::path DataFolder;   // credentials file and key, screenshots
    std::filesystem::path CacheFolder;  // downloaded assets ("Cache"), songs ("music"), pictures by address
    std::filesystem::path LogFolder;    // the log file and its rotated copies

    // "rhythmpad" in $XDG_CONFIG_HOME, $XDG_DATA_HOME, $XDG_CACHE_HOME and $XDG_STATE_HOME.
    static PlatformPaths FromEnvironment();
    // Everything in one folder, the log in its "logs" (the app's --user-dir, tests).
    static PlatformPaths InFolder(const std::filesystem::path& folder);
    // The app's user folder: the usual split when it is the default data folder, everything in it
    // when it was chosen (so a chosen folder never touches the user's own preferences).
    static PlatformPaths ForUserDir(const std::filesystem::path& userDir);
};

// Earlier builds kept the cache, the songs, pictures loaded by address and the logs in the data
// folder. Moves them to their
// own folders of `paths` (a no-op when they are the data folder's, or already moved). A file whose
// name is taken at the new place stays where it was, so nothing is lost; the returned lines say
// what was moved and what was left.
std::vector<std::string> MoveOldUserFolders(const PlatformPaths& paths);

} // namespace rp
