/*
 * Runs the move of old cache, song and log files out of the data folder against real files in a
 * scratch folder. Each test lays out files, builds a PlatformPaths, calls MoveOldUserFolders, then
 * checks the lines it returns and what lies on disk. SplitUnder gives four separate folders, so
 * there is something to move; InFolder gives one shared folder, so there is not.
 */
#include <gtest/gtest.h>

#include "platform/PlatformPaths.h"
#include "support/ScratchDir.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// The values are matched by position: config, data, cache, then the log folder, which is state
// itself and not a logs folder below it.
PlatformPaths SplitUnder(const fs::path& root)
{
    return {root / "config", root / "data", root / "cache", root / "state"};
}

TEST(UserFolders, TheOldCacheSongsAndLogsMoveOutOfTheDataFolderOnce)
{
    ScratchDir scratch("rp-user-move");
    const PlatformPaths paths = SplitUnder(scratch.Path());
    scratch.Write("data/Cache/Thumb/head.jpg", "jpg");
    scratch.Write("data/music/song.mp3", "mp3");
    scratch.Write("data/logs/rhythmpad.log", "old log\n");
    scratch.Write("data/logs/rhythmpad.log.1", "older log\n");
    scratch.Write("data/head_77.JPG", "head");         // a picture loaded by its address
    scratch.Write("data/credentials.enc", "secret");   // stays: it is data
    scratch.Write("data/screenshots/shot.png", "png"); // stays: the user's own pictures

    const auto lines = MoveOldUserFolders(paths);
    // The count fits one line for each top-level item: Cache, music, logs and head_77.JPG. The two
    // log files do not add a line each.
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(ReadFile(paths.CacheFolder / "head_77.JPG"), "head");
    EXPECT_EQ(ReadFile(paths.DataFolder / "screenshots" / "shot.png"), "png");
    // The Cache folder keeps its own name below the new place, giving cache/Cache/Thumb, while the
    // contents of logs land directly in LogFolder.
    EXPECT_EQ(ReadFile(paths.CacheFolder / "Cache" / "Thumb" / "head.jpg"), "jpg");
    EXPECT_EQ(ReadFile(paths.CacheFolder / "music" / "song.mp3"), "mp3");
    EXPECT_EQ(ReadFile(paths.LogFolder / "rhythmpad.log"), "old log\n");
    EXPECT_EQ(ReadFile(paths.LogFolder / "rhythmpad.log.1"), "older log\n");
    EXPECT_EQ(ReadFile(paths.DataFolder / "credentials.enc"), "secret");
    for (const char* gone : {"Cache", "music", "logs"}) EXPECT_FALSE(fs::exists(paths.DataFolder / gone)) << gone;

    EXPECT_TRUE(MoveOldUserFolders(paths).empty()) << "nothing left to move";
}

TEST(UserFolders, AFileWhoseNameIsTakenStaysWhereItWas)
{
    ScratchDir scratch("rp-user-merge");
    const PlatformPaths paths = SplitUnder(scratch.Path());
    scratch.Write("data/music/a.mp3", "old a");
    scratch.Write("data/music/b.mp3", "old b");
    // Only a.mp3 is taken at the target, so the music folder has to be merged file by file: b.mp3
    // moves and a.mp3 stays.
    scratch.Write("cache/music/a.mp3", "new a");

    const auto lines = MoveOldUserFolders(paths);
    EXPECT_EQ(ReadFile(paths.CacheFolder / "music" / "a.mp3"), "new a");
    EXPECT_EQ(ReadFile(paths.CacheFolder / "music" / "b.mp3"), "old b");
    EXPECT_EQ(ReadFile(paths.DataFolder / "music" / "a.mp3"), "old a") << "kept, not overwritten or dropped";
    // One line is for the move and the second names the file left behind. The size is asserted
    // first because lines[1] is read next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("a.mp3"), std::string::npos) << lines[1];
}

TEST(UserFolders, AChosenFolderKeepsEverythingInItAndMovesNothing)
{
    ScratchDir scratch("rp-user-chosen");
    scratch.Write("Cache/x.jpg", "x");
    scratch.Write("logs/rhythmpad.log", "log\n");
    const PlatformPaths paths = PlatformPaths::InFolder(scratch.Path());
    EXPECT_EQ(paths.CacheFolder, scratch.Path());
    EXPECT_EQ(paths.LogFolder, scratch.Path() / "logs");
    // The cache folder is the chosen folder itself, so Cache/x.jpg already lies where a move would
    // put it.
    EXPECT_TRUE(MoveOldUserFolders(paths).empty());
    EXPECT_EQ(ReadFile(scratch / "Cache/x.jpg"), "x");
}

} // namespace
} // namespace rp::test
