#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "support/ScratchDir.h"

namespace rp::test {
namespace {

namespace fs = std::filesystem;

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
    EXPECT_EQ(text.str(), "[I] 第一行\n[W] second\n[E] third\n");
}

TEST(EngineLog, TheFileIsReadableByTheUserOnly)
{
    ScratchDir scratch("rp-log-mode");
    const fs::path dir = scratch.Path();
    const fs::path fresh = dir / "fresh.log";
    const fs::path older = dir / "older.log";
    std::ofstream(older) << "[I] kept\n";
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
    for (auto& th : threads) th.join();
    Log::SetStderr(true);
    EXPECT_EQ(cap.Count(LogLevel::Info), 1000u);
}

TEST(EngineLog, AFileThatCannotBeOpenedIsReported)
{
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
        EXPECT_FALSE(Log::Takes(LogLevel::Info));
        EXPECT_TRUE(Log::Takes(LogLevel::Error));
        Log::SetMinLevel(LogLevel::Info);
    }
    EXPECT_FALSE(Log::Takes(LogLevel::Error));
    Log::SetStderr(true);
    EXPECT_TRUE(Log::Takes(LogLevel::Info));
}

} // namespace
} // namespace rp::test
