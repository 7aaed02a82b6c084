// The practice path as a script of the built app: log-on, the pad, practice, settings, records,
// homework and the input delay, headless against the reference server with the simulated pad.

#include "support/Picture.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rp::test {
namespace {

TEST(PracticeScript, ThePracticeWalkRunsToItsEndAndPicturesEveryScreen)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty()) << server.Errors();
    ScratchDir scratch("rp-practice-script");
    const auto config =
        scratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + server.Url() + R"(", "TestWebAccountUrl": ")" +
                                         server.Url() + R"("}, "Bluetooth": {"Backend": "sim"}})");
    const auto shots = scratch / "shots";
    const ProgramRun run =
        RunRhythmpad({"--script", std::string(RP_TEST_DATA) + "/scripts/practice-walk.txt", "--screenshot",
                      shots.string(), "--config", config.string(), "--user-dir", (scratch / "user").string(),
                      "--data-dir", RP_BUILD_DATA, "--wait-form-seconds", "300"});
    // The line that failed, and why.
    const auto failed = run.Output.find("practice-walk.txt:");
    ASSERT_EQ(run.ExitCode, 0) << (failed == std::string::npos ? run.Output.substr(0, 2000)
                                                               : run.Output.substr(failed, 400));
    for (const char* name :
         {"UIBluetoothForm-scan", "UIBluetoothForm", "UIMetronomeForm", "UIMetronomeSettingForm", "UIRecordForm",
          "UIWorkForm", "UIMetronomeForm-homework", "UIWorkForm-done", "UISignalConditioningForm"}) {
        SCOPED_TRACE(name);
        const Picture picture = ReadPng(shots / (std::string(name) + ".png"));
        EXPECT_EQ(picture.Width, 720);
        EXPECT_EQ(picture.Height, 1280);
        EXPECT_GT(picture.DistinctColours(), 30u);
    }
}

} // namespace
} // namespace rp::test
