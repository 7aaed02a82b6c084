// What every program of the tree does alike: --version, and usage errors with exit code 2.

#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace rp::test {
namespace {

struct Program {
    const char* Path; // below the build folder
    const char* Name;
    // Arguments the program must refuse; the last one also labels the failure trace.
    std::vector<std::string> BadUsage;
};

const Program kPrograms[] = {
    {"src/app/rhythmpad", "rhythmpad", {"--frames", "many"}},
    {"tools/server/rhythmpad-server", "rhythmpad-server", {"--port", "80", "--no-such-flag"}},
    {"tools/server/rhythmpad-server", "rhythmpad-server", {"admin", "points", "--user", "1"}}, // --add missing
    {"tools/tool/rhythmpad-tool", "rhythmpad-tool", {"score", "convert"}},
    {"tools/padsim/rhythmpad-padsim", "rhythmpad-padsim", {"--miss", "2"}},
};

TEST(ProgramConventions, EveryProgramAnswersVersionWithTheProjectVersionAndCommit)
{
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.Name);
        const ProgramRun run = RunProgram(BuiltProgram(p.Path), {"--version"});
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        // regex_match has to cover the whole output, so a stray line before or after the version
        // fails too. The commit is ten hex digits or the word unknown.
        EXPECT_TRUE(std::regex_match(
            run.Output, std::regex(std::string(p.Name) + R"( \d+\.\d+\.\d+ \(commit ([0-9a-f]{10}|unknown)\)\n)")))
            << run.Output;
    }
}

TEST(ProgramConventions, AUsageErrorExitsWithTwoAndOneLineNamingTheProgramAndItsHelp)
{
    for (const Program& p : kPrograms) {
        // The server is listed twice, so its name alone would not tell which row failed; the last
        // argument does, as in "rhythmpad-server --no-such-flag".
        SCOPED_TRACE(p.Name + (" " + p.BadUsage.back()));
        const ProgramRun run = RunProgram(BuiltProgram(p.Path), p.BadUsage);
        EXPECT_EQ(run.ExitCode, 2) << run.Output;
        const std::string name = p.Name;
        // The message part excludes line breaks, which together with the full match holds the
        // output to exactly one line.
        EXPECT_TRUE(std::regex_match(run.Output, std::regex(name + ": [^\n]+ \\(see " + name + " --help\\)\n")))
            << run.Output;
    }
}

} // namespace
} // namespace rp::test
