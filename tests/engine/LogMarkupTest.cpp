// The log's colour markup on the console: escapes on a terminal, no tags elsewhere, the file as written.

#include "engine/Log.h"
#include "engine/LogMarkup.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace rp::test {
namespace {

constexpr const char* kRed = "\x1b[38;2;255;0;0m";
constexpr const char* kWhite = "\x1b[38;2;255;255;255m";
constexpr const char* kOwn = "\x1b[39m";

std::string Cat(std::initializer_list<std::string> parts)
{
    std::string s;
    for (const auto& p : parts) s += p;
    return s;
}

TEST(LogMarkup, ColoursBecomeEscapesOrGoAway)
{
    struct Case {
        const char* Line;
        std::string Ansi;
        std::string Plain;
    };
    const Case cases[] = {
        {"no markup < at all >", "no markup < at all >", "no markup < at all >"},
        {"<color=#ff0000>红</color>", Cat({kRed, "红", kOwn}), "红"},
        {"<color=red>a</color>b", Cat({kRed, "a", kOwn, "b"}), "ab"},
        {"<color=#FF0000AA>a</color>", Cat({kRed, "a", kOwn}), "a"},
        {"<colour='#fff'>a</colour>", Cat({kWhite, "a", kOwn}), "a"},
        // The outer colour resumes after the inner one.
        {"<color=#ffffff>a<color=red>b</color>c</color>d", Cat({kWhite, "a", kRed, "b", kWhite, "c", kOwn, "d"}),
         "abcd"},
        // Side by side, as the request log writes them.
        {"<color=#ffa200>发送消息:</color><color=#FFFB80>http://x</color>",
         Cat({"\x1b[38;2;255;162;0m", "发送消息:", kOwn, "\x1b[38;2;255;251;128m", "http://x", kOwn}),
         "发送消息:http://x"},
        // A value that is no colour: the tag goes, the colour stays as it was.
        {"<color=#c5eldc>==>>{}</color>", "==>>{}", "==>>{}"},
        {"<color=red>a<color=nope>b</color>c</color>", Cat({kRed, "abc", kOwn}), "abc"},
        // Unclosed: the line still ends in the terminal's colour. A stray close is dropped.
        {"<color=red>open", Cat({kRed, "open", kOwn}), "open"},
        {"x</color>y", "xy", "xy"},
        // Other tags and a '<' with no '>' are text.
        {"<b>bold</b> <color=red", "<b>bold</b> <color=red", "<b>bold</b> <color=red"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        EXPECT_EQ(RenderLogMarkup(c.Line, true), c.Ansi);
        EXPECT_EQ(RenderLogMarkup(c.Line, false), c.Plain);
    }
}

// Points stderr at another file for the test's lifetime.
class StderrTo {
public:
    explicit StderrTo(int fd) : mSaved(::dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        ::dup2(fd, STDERR_FILENO);
    }
    ~StderrTo()
    {
        std::fflush(stderr);
        ::dup2(mSaved, STDERR_FILENO);
        ::close(mSaved);
    }

private:
    int mSaved;
};

// Sets or clears an environment variable for the test's lifetime.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : mName(name)
    {
        if (const char* old = std::getenv(name)) mOld = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { mOld ? ::setenv(mName, mOld->c_str(), 1) : ::unsetenv(mName); }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

// Reads one line as it reached the reading end.
std::string ReadLine(int fd)
{
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1) {
        line += c;
        if (c == '\n') break;
    }
    return line;
}

TEST(LogMarkup, StderrIsColouredOnATerminalOnlyAndTheFileKeepsTheMarkup)
{
    struct Case {
        const char* Name;
        bool Terminal;
        const char* NoColor;
        const char* Term;
        bool Coloured;
    };
    const Case cases[] = {
        {"terminal", true, nullptr, "xterm-256color", true},
        {"terminal, NO_COLOR", true, "1", "xterm-256color", false},
        {"dumb terminal", true, nullptr, "dumb", false},
        {"pipe", false, nullptr, "xterm-256color", false},
    };
    ScratchDir dir("rp-log-markup");
    const auto file = dir / "app.log";
    ASSERT_TRUE(Log::OpenFile(file));
    Log::SetStderr(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        int ends[2];
        if (c.Terminal) {
            ASSERT_EQ(::openpty(&ends[0], &ends[1], nullptr, nullptr, nullptr), 0);
            termios raw{};
            ::tcgetattr(ends[1], &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(ends[1], TCSANOW, &raw);
        } else {
            ASSERT_EQ(::pipe(ends), 0);
        }
        std::string info, error;
        {
            EnvVar noColor("NO_COLOR", c.NoColor);
            EnvVar term("TERM", c.Term);
            StderrTo redirect(ends[1]);
            Log::Info("<color=#ffffff>OnEnter->ProcedureLaunch</color>");
            Log::Error("<color=red>坏</color>了");
        }
        info = ReadLine(ends[0]);
        error = ReadLine(ends[0]);
        ::close(ends[0]);
        ::close(ends[1]);
        if (c.Coloured) {
            EXPECT_EQ(info, Cat({"[I] ", kWhite, "OnEnter->ProcedureLaunch", kOwn, "\n"}));
            EXPECT_EQ(error, Cat({"\x1b[31m[E]\x1b[39m ", kRed, "坏", kOwn, "了\n"}));
        } else {
            EXPECT_EQ(info, "[I] OnEnter->ProcedureLaunch\n");
            EXPECT_EQ(error, "[E] 坏了\n");
        }
    }
    Log::CloseFile();
    std::string expected;
    for (size_t i = 0; i < std::size(cases); ++i)
        expected += "[I] <color=#ffffff>OnEnter->ProcedureLaunch</color>\n[E] <color=red>坏</color>了\n";
    // Each file line starts with its time.
    const std::regex times(R"((^|\n)\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    EXPECT_EQ(std::regex_replace(ReadFile(file), times, "$1"), expected);
}

} // namespace
} // namespace rp::test
