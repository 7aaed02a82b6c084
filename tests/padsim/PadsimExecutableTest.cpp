// rhythmpad-padsim on its own: commands on stdin, the frames the pad sends on stdout.

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Run {
    std::string Out;
    int Status = -1;
};

// Feeds `input` to the simulator with `args` and collects what it prints.
Run Padsim(const std::string& input, const std::vector<std::string>& args = {})
{
    const auto run = rp::test::RunProgram(RP_PADSIM, args, rp::test::RunOptions::WithInput(input));
    return {run.Output, run.ExitCode};
}

TEST(PadsimExecutable, AnswersWritesAndItsButtonOnStdout)
{
    auto run = Padsim("write d00500\nwrite cf0401f000\nbutton\nquit\n", {"--no-auto-start"});
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_EQ(run.Out.rfind("ready\n", 0), 0u) << run.Out;
    auto at = [&](const char* line) { return run.Out.find(line); };
    EXPECT_NE(at("frame d3d005\n"), std::string::npos) << run.Out;     // control answered
    EXPECT_NE(at("frame cf0401f0c4\n"), std::string::npos) << run.Out; // setting echoed with its sum
    ASSERT_NE(at("frame d00300\n"), std::string::npos) << run.Out;     // the button starts the metronome
    EXPECT_LT(at("frame cf0401f0c4\n"), at("frame d00300\n"));
    EXPECT_NE(at("frame d201010000000000000000\n"), std::string::npos) << run.Out; // and lights beat 1
}

TEST(PadsimExecutable, BadInputIsReportedAndTheSimulatorCarriesOn)
{
    auto run = Padsim("write zz\nwrite d0\nfrobnicate\nwrite d00500\n");
    EXPECT_EQ(run.Status, 0) << run.Out;
    EXPECT_NE(run.Out.find("write needs hexadecimal bytes"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("unknown command \"frobnicate\""), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("frame cb"), std::string::npos) << run.Out; // a one-byte control frame is refused
    EXPECT_NE(run.Out.find("frame d3d005"), std::string::npos) << run.Out;
}

TEST(PadsimExecutable, RefusesToleranceSettingsThatContradictEachOther)
{
    EXPECT_EQ(Padsim("", {"--on-time-ms", "200", "--window-ms", "100"}).Status, 2);
    EXPECT_NE(Padsim("", {"--miss", "2"}).Status, 0);
}

} // namespace
