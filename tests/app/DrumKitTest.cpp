// The kit screen and the kit's filter in the whole app: a script learns two pads on the screen
// from the main menu.

#include "support/AppHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace rp::test {
namespace {

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DrumKitScript, TheKitScreenLearnsTwoPadsAndKeepsTheKitsSettings)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty());
    ScratchDir dir("rp-kit-script");
    const auto config =
        dir.Write("config.json", "{\"Http\": {\"WebAccountUrl\": \"" + server.Url() + "\", \"TestWebAccountUrl\": \"" +
                                     server.Url() + "\"}, \"UsbComponent\": {\"MidiBackend\": \"virtual\"}}");
    const auto shots = dir / "shots";
    const ProgramRun run =
        RunRhythmpad({"--script", std::string(RP_TEST_DATA) + "/scripts/drum-kit.txt", "--screenshot", shots.string(),
                      "--config", config.string(), "--user-dir", (dir / "user").string(), "--data-dir", RP_BUILD_DATA});
    ASSERT_EQ(run.ExitCode, 0) << run.Output << "\nserver: " << server.Output();
    for (const char* name : {"kit-1-empty", "kit-2-learned", "kit-3-hands-only"}) {
        const Picture picture = ReadPng(shots / (std::string(name) + ".png"));
        EXPECT_EQ(picture.Width, 720) << name;
        EXPECT_GT(picture.DistinctColours(), 20u) << name;
    }
    // The kick and the hi-hat pedal stay off for this kit, under its name.
    std::string prefs;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "user"))
        if (entry.is_regular_file() && entry.path().extension() == ".json") prefs += ReadAll(entry.path());
    EXPECT_NE(prefs.find("DrumKit.练习鼓"), std::string::npos) << prefs;
    EXPECT_NE(prefs.find("\\\"36\\\":{\\\"Counts\\\":false"), std::string::npos) << prefs;
}

} // namespace
} // namespace rp::test
