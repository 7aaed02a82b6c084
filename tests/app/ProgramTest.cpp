// The rhythmpad program itself: flags, exit codes and what it prints, run as a child process.

#include "AppTestKit.h"
#include "support/RecordingServer.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <regex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rp::test {
namespace {

// Runs the built program as a child process and judges each run by its printed output, and in most
// tests also by its exit code or the files it leaves. A test writes its config or script into a
// scratch folder, passes flags to RunRhythmpad, and attaches the captured output to its checks so
// a failure can be read. The web side is a local server, a silent socket or a loopback port
// expected to be closed. Expected exit codes are 0 for a finished script, 1 for a refused config,
// 2 for bad flags or a missing script, 3 for a failed start-up, 4 for a failed script line and 5
// for a start-up still pending.
class ProgramTest : public ::testing::Test {
protected:
    // Puts the user folder inside the scratch folder, so a run keeps clear of the real user's
    // files. Runs within one test share that folder, including its log.
    std::vector<std::string> Args(std::vector<std::string> more) const
    {
        std::vector<std::string> args{"--data-dir", RP_BUILD_DATA, "--user-dir", (mScratch / "user").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    ScratchDir mScratch{"rp-app-program"};
};

TEST_F(ProgramTest, AScriptAgainstTheServerWritesItsScreenshots)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty()) << "rhythmpad-server did not start";
    // The URL is spliced into the JSON unescaped, which works because a plain loopback URL holds
    // no quotes or backslashes.
    const auto config = mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + server.Url() + R"("}})");
    const auto script = mScratch.Write("walk.txt", "wait-form UILaunchForm\n"
                                                   "screenshot first\n"
                                                   "expect-text UILaunchForm/TxtName RhythmPad\n");
    const auto shots = mScratch / "shots";
    const ProgramRun run = RunRhythmpad(
        Args({"--headless", "--config", config.string(), "--script", script.string(), "--screenshot", shots.string()}));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("ran to its end"), std::string::npos) << run.Output;
    // The script asks only for "first"; the program adds final.png to the --screenshot folder by
    // itself.
    for (const char* name : {"first.png", "final.png"}) {
        SCOPED_TRACE(name);
        const Picture picture = ReadPng(shots / name);
        EXPECT_EQ(picture.Width, 720);
        EXPECT_EQ(picture.Height, 1280);
        // A blank or flat frame would have the right size too; the colour count tells a drawn
        // screen from an empty one.
        EXPECT_GT(picture.DistinctColours(), 50u);
    }
}

TEST_F(ProgramTest, AFailingLineEndsTheRunWithItsNumberAndMessage)
{
    const auto script = mScratch.Write("bad.txt", "# looks for a button that is not there\n"
                                                  "wait-form UILaunch\n"
                                                  "click UILaunchForm/BtnStart\n"
                                                  "step 1\n");
    const ProgramRun run = RunRhythmpad(Args({"--script", script.string()}));
    EXPECT_EQ(run.ExitCode, 4) << run.Output;
    EXPECT_NE(run.Output.find(script.string() + ":3: click: no element UILaunchForm/BtnStart"), std::string::npos)
        << run.Output;
    EXPECT_NE(run.Output.find("in: click UILaunchForm/BtnStart"), std::string::npos) << run.Output;
}

TEST_F(ProgramTest, BadFlagsAndFilesAreRefused)
{
    struct Case {
        std::vector<std::string> Args;
        int ExitCode;
        const char* Message;
    };
    const auto badConfig = mScratch.Write("bad.json", R"({"Http": {"Nope": 1}})");
    // A missing script counts as a usage error and gives 2, like an unknown flag or a frame count
    // of 0. An unknown config field gives 1 and is reported by component and field name.
    for (const Case& c :
         {Case{{"--script", (mScratch / "missing.txt").string()}, 2, "missing.txt"},
          Case{{"--frames", "0"}, 2, "--frames"},
          Case{{"--headless", "--config", badConfig.string()}, 1, "no component of Http has the field Nope"},
          Case{{"--what"}, 2, "--what"}}) {
        SCOPED_TRACE(c.Message);
        const ProgramRun run = RunRhythmpad(Args(c.Args));
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
        // regex_match covers the whole output, so a usage error must print exactly one line, with
        // no log lines around it. The config failure is exempt from that shape.
        if (c.ExitCode == 2)
            EXPECT_TRUE(std::regex_match(run.Output, std::regex("rhythmpad: [^\n]+ \\(see rhythmpad --help\\)\n")))
                << "one line with the hint: " << run.Output;
    }
}

TEST_F(ProgramTest, AHeadlessStartUpThatFailsOrIsNotDoneSaysSoInItsExitCode)
{
    // A listener that never accepts: the launch request neither fails nor gets a reply.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, so bind picks a free one; getsockname reads it back
    // for the URL.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The kernel completes connections from the backlog without an accept, so the client connects,
    // sends its request and then waits.
    ASSERT_EQ(::listen(silent, 4), 0);
    socklen_t len = sizeof addr;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string silentUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    struct Case {
        std::string Url;
        int ExitCode;
        const char* Message;
    };
    // The first three fail within the first frame.
    for (const Case& c : {Case{"", 3, "did not initialise the app"}, Case{"not a url", 3, "did not initialise the app"},
                          Case{"http://[::1", 3, "did not initialise the app"},
                          Case{silentUrl, 5, "start-up still running after 30 frames"}}) {
        SCOPED_TRACE(c.Url);
        // Building the config with the JSON library escapes whatever the case's URL contains.
        const auto config = mScratch.Write("config.json", nlohmann::json{{"Http", {{"WebAccountUrl", c.Url}}}}.dump());
        // The frame limit ends the silent case: with the request still pending after 30 frames the
        // exit code is 5, not the 3 of a start-up that failed.
        const ProgramRun run = RunRhythmpad(Args({"--headless", "--frames", "30", "--config", config.string()}));
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output;
    }
    ::close(silent);
}

// A hostile server: a launch reply nested 70,000 deep (140 KB, under the reply cap), or a redirect
// that would carry the requests to another host. The start fails with its reason, in time, and
// nothing reaches the other host.
TEST_F(ProgramTest, AHostileLaunchReplyEndsTheStartCleanly)
{
    // Both servers are declared before the cases because the redirect handler refers to elsewhere
    // by reference.
    RecordingServer hostile, elsewhere;
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    struct Case {
        const char* Name;
        RecordingServer::Handler Answer;
        const char* Message;
    };
    const Case cases[] = {
        {"deep",
         [&](const httplib::Request&, httplib::Response& res) {
             // The brackets sit inside the Value string, so the outer reply is shallow JSON. The
             // depth shows only when that inner text is parsed in turn.
             res.set_content(R"({"HasError":false,"ErrorCode":0,"Value":")" + deep + R"("})", "application/json");
         },
         "deeper than 512"},
        {"redirect",
         [&](const httplib::Request&, httplib::Response& res) {
             // A 307 keeps the method and body, so a client that followed it would send the same
             // request on to the other server.
             res.status = 307;
             res.set_header("Location", elsewhere.Base() + "/steal");
         },
         "redirect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        hostile.SetHandler(c.Answer);
        const auto config =
            mScratch.Write("config.json", nlohmann::json{{"Http", {{"WebAccountUrl", hostile.Base()}}}}.dump());
        const auto start = std::chrono::steady_clock::now();
        const ProgramRun run = RunRhythmpad(Args({"--headless", "--frames", "600", "--config", config.string()}));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        EXPECT_EQ(run.ExitCode, 3) << run.Output;
        // The output is cut to 2000 characters in case it quotes the 140,000-character reply.
        EXPECT_NE(run.Output.find(c.Message), std::string::npos) << run.Output.substr(0, 2000);
    }
    EXPECT_TRUE(elsewhere.Seen().empty());
}

TEST_F(ProgramTest, AFailedLaunchNamesItsCauseOnTheConsole)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty()) << "rhythmpad-server did not start";
    RecordingServer huge;
    huge.SetHandler([](const httplib::Request&, httplib::Response& res) {
        // 5 << 20 is 5,242,880 bytes, above the 4,194,304 named in the expected message.
        res.set_content(std::string(5 << 20, ' '), "application/json");
    });
    struct Case {
        nlohmann::json Http;
        const char* Cause;
    };
    const Case cases[] = {
        {{{"WebAccountUrl", "http://127.0.0.1:9"}}, "did not initialise the app: the server is unreachable ("},
        {{{"WebAccountUrl", huge.Base()}}, "the server's reply cannot be read (reply larger than 4194304 bytes)"},
        // A server without the launch call: a too old one.
        {{{"WebAccountUrl", server.Url() + "/no-such-api"}}, "the server is too old for this app ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Cause);
        const auto config = mScratch.Write("config.json", nlohmann::json{{"Http", c.Http}}.dump());
        const ProgramRun run = RunRhythmpad(Args({"--headless", "--frames", "600", "--config", config.string()}));
        EXPECT_EQ(run.ExitCode, 3) << run.Output;
        EXPECT_NE(run.Output.find(c.Cause), std::string::npos) << run.Output;
        // Once the cause is named, the general hint about a server that is not running must not
        // appear.
        EXPECT_EQ(run.Output.find("is rhythmpad-server running"), std::string::npos) << run.Output;
    }
}

TEST_F(ProgramTest, TheDefaultUserFolderKeepsCacheAndLogInTheirXdgFoldersAndMovesTheOldOnesThere)
{
    const std::filesystem::path xdg = mScratch / "xdg";
    for (const auto& [variable, folder] :
         {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"},
          std::pair{"XDG_STATE_HOME", "state"}, std::pair{"XDG_CONFIG_HOME", "config"}})
        ::setenv(variable, (xdg / folder).c_str(), 1);
    // What an earlier build left in the data folder.
    mScratch.Write("xdg/data/rhythmpad/Cache/Thumb/head.jpg", "picture");
    mScratch.Write("xdg/data/rhythmpad/music/song.mp3", "song");
    mScratch.Write("xdg/data/rhythmpad/logs/rhythmpad.log", "an earlier run\n");
    const auto config = mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": "http://127.0.0.1:9"}})");
    // Args is bypassed because its --user-dir would replace the default folders under test.
    const ProgramRun run =
        RunRhythmpad({"--data-dir", RP_BUILD_DATA, "--headless", "--frames", "5", "--config", config.string()});
    // The launch cannot reach a server, so 3 is expected here; the folders must have been moved
    // all the same.
    EXPECT_EQ(run.ExitCode, 3) << run.Output;

    EXPECT_EQ(ReadFile(xdg / "cache/rhythmpad/Cache/Thumb/head.jpg"), "picture");
    EXPECT_EQ(ReadFile(xdg / "cache/rhythmpad/music/song.mp3"), "song");
    // The log loses its logs subfolder on the way, whereas Cache and music keep their names under
    // the cache folder.
    const std::string log = ReadFile(xdg / "state/rhythmpad/rhythmpad.log");
    // rfind from position 0 is a starts-with test: the old log text must stay in front, with this
    // run's lines appended.
    EXPECT_EQ(log.rfind("an earlier run\n", 0), 0u) << log;
    EXPECT_NE(log.find("user folders: moved"), std::string::npos) << log;
    EXPECT_NE(log.find("OnEnter->ProcedureLaunch"), std::string::npos) << "this run's lines follow: " << log;
    for (const char* gone : {"Cache", "music", "logs"})
        EXPECT_FALSE(std::filesystem::exists(xdg / "data/rhythmpad" / gone)) << gone;
}

TEST_F(ProgramTest, WithoutADisplayTheAppRunsHeadlessAndSaysSo)
{
    // The offscreen video driver makes windows that nobody sees.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const auto config = mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": "http://127.0.0.1:9"}})");
    // No --headless is passed, since the program has to choose that mode itself.
    const ProgramRun run = RunRhythmpad(Args({"--frames", "30", "--config", config.string()}));
    EXPECT_NE(run.Output.find("no display"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("running headless instead of opening a window"), std::string::npos) << run.Output;
    // The count shows that start-up went on after the fallback; it has to follow any change in the
    // number of registered components.
    EXPECT_NE(run.Output.find("16 components registered with the hub"), std::string::npos) << run.Output;
}

TEST_F(ProgramTest, TheConsoleShowsColoursOnATerminalAndNoTagsInAPipeWhileTheLogFileKeepsThem)
{
    const auto config = mScratch.Write("config.json", R"({"Http": {"WebAccountUrl": "http://127.0.0.1:9"}})");
    // No web API answers, so the run ends early; its first lines are what counts here.
    const auto args = Args({"--headless", "--frames", "10", "--config", config.string()});
    const std::string line = "OnEnter->ProcedureLaunch";

    ::unsetenv("NO_COLOR");
    ::setenv("TERM", "xterm-256color", 1);
    // NO_COLOR and TERM are fixed beforehand so that the tester's own shell does not decide the
    // result.
    const ProgramRun terminal = RunProgram(BuiltProgram("src/app/rhythmpad"), args, RunOptions::OnATerminal());
    // The tag's #ffffff becomes the 24-bit colour 255;255;255, and code 39 restores the default
    // text colour before the line ends.
    EXPECT_NE(terminal.Output.find("[I] \x1b[38;2;255;255;255m" + line + "\x1b[39m\n"), std::string::npos)
        << terminal.Output;
    EXPECT_EQ(terminal.Output.find("<color="), std::string::npos) << terminal.Output;

    // The same arguments and environment, but into a pipe: both the tags and the escape codes must
    // be gone.
    const ProgramRun piped = RunRhythmpad(args);
    EXPECT_NE(piped.Output.find("[I] " + line + "\n"), std::string::npos) << piped.Output;
    EXPECT_EQ(piped.Output.find("<color="), std::string::npos) << piped.Output;
    EXPECT_EQ(piped.Output.find('\x1b'), std::string::npos) << piped.Output;

    // With --user-dir given, the log lies in a logs folder below it. It keeps the raw tags and,
    // even after the terminal run, no escape codes.
    const std::string file = ReadFile(mScratch / "user" / "logs" / "rhythmpad.log");
    EXPECT_NE(file.find("[I] <color=#ffffff>" + line + "</color>\n"), std::string::npos) << file;
    EXPECT_EQ(file.find('\x1b'), std::string::npos);
}

} // namespace
} // namespace rp::test
