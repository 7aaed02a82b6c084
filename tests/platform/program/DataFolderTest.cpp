#include <gtest/gtest.h>

#include "platform/program/DataFolder.h"
#include "support/ScratchDir.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, FoundBesideAnInstalledProgramOrInTheBuildTreeItRunsFrom)
{
    ScratchDir scratch("rp-data-folder");
    // An install under some prefix: bin/ and share/rhythmpad/.
    const fs::path prefix = scratch / "opt" / "rp";
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "rhythmpad" / "scenes");
    // A build tree: the cache file at its root, data/ beside it, programs a few folders down.
    const fs::path build = scratch / "build";
    scratch.Write("build/CMakeCache.txt", "");
    fs::create_directories(build / "data");
    fs::create_directories(build / "src" / "app");
    fs::create_directories(build / "tests" / "platform" / "program");
    // A folder named data without the cache file beside it is no build tree.
    fs::create_directories(scratch / "loose" / "data");
    fs::create_directories(scratch / "loose" / "bin");

    struct Case {
        fs::path ProgramFolder;
        std::optional<fs::path> Expected;
    };
    for (const Case& c :
         {Case{prefix / "bin", prefix / "share" / "rhythmpad"}, Case{build / "src" / "app", build / "data"},
          Case{build / "tests" / "platform" / "program", build / "data"}, Case{build, build / "data"},
          Case{scratch / "loose" / "bin", std::nullopt}, Case{fs::path(), std::nullopt}}) {
        SCOPED_TRACE(c.ProgramFolder);
        EXPECT_EQ(FindDataFolderFrom(c.ProgramFolder), c.Expected);
    }

    // A moved install finds its data at the new place: nothing of the old one is kept.
    const fs::path moved = scratch / "moved";
    fs::rename(prefix, moved);
    EXPECT_EQ(FindDataFolderFrom(moved / "bin"), moved / "share" / "rhythmpad");
}

TEST(DataFolder, ThisTestProgramFindsItsBuildsDataFolder)
{
    ASSERT_TRUE(ProgramFolder().is_absolute());
    EXPECT_EQ(FindDataFolder(), fs::path(RP_BUILD_DATA));
}

} // namespace
} // namespace rp::test
