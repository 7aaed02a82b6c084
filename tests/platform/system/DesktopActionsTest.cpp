// Opening addresses in the browser and the clipboard: only http(s) addresses reach a program,
// which gets the address as its one argument, with no shell between.

#include "platform/system/BrowserUrl.h"
#include "platform/system/FakeSystem.h"
#include "platform/system/HeadlessSystem.h"
#include "platform/system/LinuxSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace rp {
namespace {

TEST(BrowserUrlTest, OnlyPlainWebAddressesAreBrowsable)
{
    struct Case {
        const char* Url;
        bool Browsable;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8686/api_v2/app/agreement", true},
        {"https://example.com/privacy?x=1#top", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"https://@evil", false},
        {"http://example.com/a b", false},
        {"http://example.com/\n--new-window", false},
        {"-http://example.com", false},
        {"http://example.com/\"; rm -rf ~", false},
        {"http://example.com/`id`", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsBrowsableUrl(c.Url), c.Browsable) << c.Url;
}

class LinuxBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        mDir = std::filesystem::path(::testing::TempDir()) / ("rp-browser-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mDir);
        mOut = mDir / "args.txt";
        // A stand-in browser that writes each argument it got on a line of its own.
        mProgram = mDir / "fake-browser";
        // The script writes to a .tmp file and then renames it, so args.txt appears only when it
        // is complete. WaitForArgs relies on this, because it reads the file as soon as it exists.
        std::ofstream(mProgram) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << mOut.string()
                                << ".tmp'\nmv '" << mOut.string() << ".tmp' '" << mOut.string() << "'\n";
        ::chmod(mProgram.c_str(), 0755);
    }
    void TearDown() override { std::filesystem::remove_all(mDir); }

    // Polls for up to 500 x 10 ms, about five seconds. If the file never appears, the stream does
    // not open and the result is an empty string, which fails the caller's comparison.
    std::string WaitForArgs()
    {
        for (int i = 0; i < 500 && !std::filesystem::exists(mOut); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(mOut);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path mDir, mOut, mProgram;
};

TEST_F(LinuxBrowserTest, TheBrowserGetsTheAddressAsOneArgumentWithoutAShell)
{
    LinuxSystem::Options options;
    options.BrowserProgram = mProgram.string();
    {
        LinuxSystem system(options);
        // Shell syntax stays text: with a shell between, `$(...)` would run.
        const std::string url = "http://127.0.0.1:8686/api_v2/app/agreement?a=1&b=$(touch%20x)";
        ASSERT_TRUE(system.OpenUrl(url));
        // One line means one argument: an address split at a space or at `&` would give more lines
        // or a shorter one.
        EXPECT_EQ(WaitForArgs(), url + "\n");
    }
    EXPECT_FALSE(std::filesystem::exists(mDir / "x"));
}

TEST_F(LinuxBrowserTest, RefusedAddressesAndMissingBrowsersStartNothing)
{
    LinuxSystem::Options options;
    options.BrowserProgram = mProgram.string();
    LinuxSystem system(options);
    EXPECT_FALSE(system.OpenUrl("file:///etc/passwd"));
    EXPECT_FALSE(system.OpenUrl("--help"));
    // A refusal leaves nothing to wait for, so the test gives a wrongly started script 50 ms to
    // write its file before checking that there is none.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(std::filesystem::exists(mOut)) << "no browser for a refused address";

    // The address is a good one here, so the false can only come from the program that does not
    // exist. A second system is built to take the changed option.
    options.BrowserProgram = (mDir / "no-such-browser").string();
    EXPECT_FALSE(LinuxSystem(options).OpenUrl("https://example.com/"));
}

TEST(DesktopFakesTest, FakesRecordWhatWasAskedAndRefuseWhatTheRealOneRefuses)
{
    HeadlessSystem system(std::make_unique<FakeSystem>());
    EXPECT_TRUE(system.OpenUrl("https://example.com/privacy"));
    EXPECT_FALSE(system.OpenUrl("file:///etc/passwd"));
    // Comparing whole lists also proves that the refused address was not recorded as opened, nor
    // the good one as refused.
    EXPECT_EQ(system.OpenedUrls, std::vector<std::string>{"https://example.com/privacy"});
    EXPECT_EQ(system.RefusedUrls, std::vector<std::string>{"file:///etc/passwd"});
    EXPECT_EQ(system.DeviceIdentifier(), "fake-device-id") << "device facts come from the real system";
    system.SetClipboardText("微信：rhythmpad");
    EXPECT_EQ(system.ClipboardText(), "微信：rhythmpad");

    // Without SDL video the real system keeps the clipboard itself.
    LinuxSystem linux;
    linux.SetClipboardText("13800000000");
    EXPECT_EQ(linux.ClipboardText(), "13800000000");
}

} // namespace
} // namespace rp
