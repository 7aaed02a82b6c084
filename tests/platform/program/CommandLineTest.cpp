/*
 * Runs the programs' shared command-line parsing on a small CLI11 app and checks the exit code and
 * the text printed. Parse builds the arguments, captures both output streams around a single call
 * and hands everything back in a Parsed for the tests to compare.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <regex>
#include <string>
#include <vector>

#include "platform/program/CommandLine.h"
#include "platform/program/ProgramInfo.h"

namespace rp {
namespace {

struct Parsed {
    // The code to exit with, or empty when the arguments were good and the program should go on.
    std::optional<int> Done;
    std::string Out, Err;
    int Count = 0;
};

Parsed Parse(std::vector<std::string> args)
{
    CLI::App app{"test program"};
    AddVersionFlag(app, "rp-test");
    int count = 0;
    app.add_option("--count", count, "a number")->check(CLI::Range(1, 9));
    app.add_subcommand("fail", "a command that fails by itself")->callback([] { throw CLI::RuntimeError(7); });
    args.insert(args.begin(), "rp-test");
    // These pointers lead into the strings of `args`, which must not change from here on.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // Each capture must be read back before the next Parse, as GoogleTest allows one at a time per
    // stream.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Parsed p;
    p.Done = ParseCommandLine(app, "rp-test", static_cast<int>(argv.size()), argv.data());
    p.Out = testing::internal::GetCapturedStdout();
    p.Err = testing::internal::GetCapturedStderr();
    p.Count = count;
    return p;
}

TEST(CommandLine, UsageErrorsExitWithTwoAndAOneLineHint)
{
    // In order: an unknown option, a missing value, one that is no number, one outside 1 to 9, and
    // an argument nothing takes.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--what"}, {"--count"}, {"--count", "x"}, {"--count", "12"}, {"stray"}}) {
        SCOPED_TRACE(args[0]);
        const Parsed p = Parse(args);
        EXPECT_EQ(p.Done, kUsageError);
        // The pattern must match the whole text and bars line breaks inside the message, so a
        // second line would fail it.
        EXPECT_TRUE(std::regex_match(p.Err, std::regex("rp-test: [^\n]+ \\(see rp-test --help\\)\n"))) << p.Err;
        EXPECT_EQ(p.Out, "");
    }
}

TEST(CommandLine, VersionAndHelpAnswerAndExitWithZero)
{
    const Parsed version = Parse({"--version"});
    EXPECT_EQ(version.Done, 0);
    EXPECT_EQ(version.Out, VersionText("rp-test") + "\n");
    EXPECT_TRUE(std::regex_match(VersionText("rp-test"),
                                 std::regex(R"(rp-test \d+\.\d+\.\d+ \(commit ([0-9a-f]{10}|unknown)\))")))
        << VersionText("rp-test");
    const Parsed help = Parse({"--help"});
    EXPECT_EQ(help.Done, 0);
    EXPECT_NE(help.Out.find("--count"), std::string::npos) << help.Out;
    EXPECT_NE(help.Out.find("--version"), std::string::npos) << help.Out;
}

TEST(CommandLine, GoodArgumentsGoOnAndACommandsOwnFailureKeepsItsCode)
{
    const Parsed good = Parse({"--count", "3"});
    EXPECT_EQ(good.Done, std::nullopt);
    EXPECT_EQ(good.Count, 3);
    // The command's 7 must come through as it is, not as kUsageError.
    EXPECT_EQ(Parse({"fail"}).Done, 7);
}

} // namespace
} // namespace rp
