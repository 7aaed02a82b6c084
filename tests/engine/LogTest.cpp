/*
 * Exercises the log through its outputs: a capture object, stderr and a file. Output switches,
 * minimum level and rotation limits belong to Log itself and not to an object, so a test that
 * changes them sets them back before it ends, or later tests would run with its settings. File
 * tests work in a scratch folder, close the log and then read the file back. They cover line
 * format, rotation, permissions, writes from several threads, and the check whether a line would
 * be taken at all.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "support/ScratchDir.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// The file's lines without the time each one starts with.
std::string WithoutTimes(const std::string& text)
{
    // "$1" puts back the newline that the match took in, so that lines don't run together.
    return std::regex_replace(text, std::regex(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )"), "$1");
}

TEST(EngineLog, CaptureFileAndLevels)
{
    ScratchDir scratch("rp-log");
    const fs::path dir = scratch.Path();
    fs::path file = dir / "nested" / "app.log";
    ASSERT_TRUE(Log::OpenFile(file)) << "folders are made as needed";
    Log::SetStderr(false);
    {
        Log::Capture cap;
        Log::Info("第一行");
        Log::Warning("second");
        // The minimum level applies to capture and file alike: "dropped" must be missing from
        // both.
        Log::SetMinLevel(LogLevel::Warning);
        Log::Info("dropped");
        Log::Error("third");
        Log::SetMinLevel(LogLevel::Info);
        EXPECT_EQ(cap.Texts(LogLevel::Info), (std::vector<std::string>{"第一行"}));
        EXPECT_EQ(cap.Count(LogLevel::Warning), 1u);
        EXPECT_TRUE(cap.Contains(LogLevel::Error, "thi"));
        EXPECT_FALSE(cap.Contains("dropped"));
        cap.Clear();
        EXPECT_TRUE(cap.Lines().empty());
    }
    Log::CloseFile();
    Log::SetStderr(true);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(WithoutTimes(text.str()), "[I] 第一行\n[W] second\n[E] third\n");
}

TEST(EngineLog, EachFileLineStartsWithTheLocalTime)
{
    ScratchDir scratch("rp-log-time");
    const fs::path file = scratch.Path() / "app.log";
    ASSERT_TRUE(Log::OpenFile(file));
    Log::SetStderr(false);
    const std::time_t before = std::time(nullptr);
    Log::Info("stamped");
    Log::SetStderr(true);
    Log::CloseFile();
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)\.\d{3} \[I\] stamped)")))
        << line;
    std::tm tm{};
    localtime_r(&before, &tm);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M", &tm);
    // The first 16 characters of the stamp run from the year to the minute. Seconds are left out
    // because the clock may move on between taking the time and writing the line.
    EXPECT_EQ(m[1].str().substr(0, 16), expected) << "the local time of the write, to the minute";
}

TEST(EngineLog, TheFileRotatesAtItsSizeKeepingTheNewestOldFiles)
{
    ScratchDir scratch("rp-log-rotate");
    const fs::path file = scratch.Path() / "app.log";
    // These 10 bytes count towards the first file: 10 + 3 * 59 = 187 fits in 200, a fourth line
    // doesn't. So 00 to 02 share a file with the older text, and each later file holds three
    // lines.
    std::ofstream(file) << "older run\n";
    Log::SetRotation(200, 3);
    ASSERT_TRUE(Log::OpenFile(file));
    Log::SetStderr(false);
    // Lines of 59 bytes with their time: three fit in 200, the fourth starts a new file.
    const std::string text(28, 'x');
    // Two digits for every number keep all lines equally long, which the rotation arithmetic
    // depends on.
    for (int i = 0; i < 20; ++i) Log::Info(std::to_string(i / 10) + std::to_string(i % 10) + text);
    Log::SetStderr(true);
    Log::CloseFile();
    Log::SetRotation(Log::kRotateBytes, Log::kRotateKeep);

    auto lines = [](const fs::path& f) {
        std::ifstream in(f);
        std::vector<std::string> out;
        // Takes the two-digit number that follows the "[I] " level mark.
        for (std::string l; std::getline(in, l);) out.push_back(l.substr(l.find("] ") + 2, 2));
        return out;
    };
    // 20 lines split as 00-02, 03-05 and so on up to 15-17, leaving 18 and 19 in the current file.
    // With three old files kept, everything before 09 is gone, the older run included.
    EXPECT_EQ(lines(file), (std::vector<std::string>{"18", "19"}));
    EXPECT_EQ(lines(file.string() + ".1"), (std::vector<std::string>{"15", "16", "17"}));
    EXPECT_EQ(lines(file.string() + ".2"), (std::vector<std::string>{"12", "13", "14"}));
    EXPECT_EQ(lines(file.string() + ".3"), (std::vector<std::string>{"09", "10", "11"}));
    EXPECT_FALSE(fs::exists(file.string() + ".4")) << "three old files are kept";
    for (const fs::path& f : {file, fs::path(file.string() + ".1"), fs::path(file.string() + ".3")}) {
        EXPECT_LE(fs::file_size(f), 200u) << f;
        // Files moved aside by rotation must have the same owner-only mode as the current one.
        EXPECT_EQ(fs::status(f).permissions() & fs::perms::all, fs::perms(0600)) << f;
    }
}

TEST(EngineLog, TheFileIsReadableByTheUserOnly)
{
    ScratchDir scratch("rp-log-mode");
    const fs::path dir = scratch.Path();
    const fs::path fresh = dir / "fresh.log";
    const fs::path older = dir / "older.log";
    std::ofstream(older) << "[I] kept\n";
    // Sets a wider mode explicitly, so the test doesn't depend on the umask. Opening the log must
    // narrow it to 0600.
    fs::permissions(older, fs::perms(0644));
    for (const fs::path& file : {fresh, older}) {
        ASSERT_TRUE(Log::OpenFile(file));
        Log::CloseFile();
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms(0600)) << file;
    }
    std::ifstream in(older);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[I] kept") << "an older log is kept, not truncated";
}

TEST(EngineLog, LinesFromOtherThreadsAreAllKept)
{
    Log::SetStderr(false);
    Log::Capture cap;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 250; ++i) Log::Info("t" + std::to_string(t));
        });
    // All threads must be done before the count: 4 threads with 250 lines each make 1000.
    for (auto& th : threads) th.join();
    Log::SetStderr(true);
    EXPECT_EQ(cap.Count(LogLevel::Info), 1000u);
}

TEST(EngineLog, AFileThatCannotBeOpenedIsReported)
{
    // Folders can't be created under /proc, so this fails even where missing folders would
    // normally be made.
    EXPECT_FALSE(Log::OpenFile("/proc/no-such-dir/app.log"));
    Log::Capture cap;
    Log::SetStderr(false);
    Log::Error("still captured");
    Log::SetStderr(true);
    EXPECT_TRUE(cap.Contains("still captured"));
}

// Costly log text is built only when a line of its level would go somewhere.
TEST(EngineLog, TakesSaysWhetherALineWouldGoAnywhere)
{
    Log::SetStderr(false);
    EXPECT_FALSE(Log::Takes(LogLevel::Info)) << "no stderr, no file, no capture";
    {
        Log::Capture cap;
        EXPECT_TRUE(Log::Takes(LogLevel::Info));
        Log::SetMinLevel(LogLevel::Warning);
        // Having somewhere to go isn't enough; the level must pass too.
        EXPECT_FALSE(Log::Takes(LogLevel::Info));
        EXPECT_TRUE(Log::Takes(LogLevel::Error));
        Log::SetMinLevel(LogLevel::Info);
    }
    // The capture has ended and stderr is still off, so even an error has nowhere to go.
    EXPECT_FALSE(Log::Takes(LogLevel::Error));
    Log::SetStderr(true);
    EXPECT_TRUE(Log::Takes(LogLevel::Info));
}

} // namespace
} // namespace rp::test
