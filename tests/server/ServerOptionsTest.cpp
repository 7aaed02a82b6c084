// The server's settings file: the same names as its flags, TOML or JSON, flags winning.

#include "server/ServerOptions.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rp::server {
namespace {

// The outcome of one command line: the settings it produced, or the parser's message.
struct Parsed {
    ServerConfig Config;
    bool Quiet = false;
    std::string Error; // empty when the line parsed
};

// Runs the real option definitions over a command line. The arguments are taken by value because
// the parser wants writable char pointers, which point into these strings.
Parsed ParseArgs(std::vector<std::string> args)
{
    Parsed p;
    CLI::App app;
    // The options are tied to the fields of p before parsing, so parse() writes its results
    // straight into them.
    AddServerOptions(app, p.Config, p.Quiet);
    // The parser takes the first argument for the program's name. It has to go in before the
    // pointers are collected, since inserting may move the strings.
    args.insert(args.begin(), "rhythmpad-server");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    try {
        app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& e) {
        // Turns the parser's exception into text, so that a test can compare it; other exceptions
        // pass through and fail the test.
        p.Error = e.what();
    }
    return p;
}

// One table of names and values is written out twice, as a settings file and as flags, and both
// results are held against the same expected values. A new setting needs a row here and a check
// below.
TEST(ServerOptions, EveryFlagIsAKeyOfTheSettingsFile)
{
    // Each flag's long name with a value; read from a file the result is the same as from flags.
    const std::vector<std::pair<std::string, std::string>> settings{{"data", "/srv/rp"},
                                                                    {"database", "postgresql://rp@/rp"},
                                                                    {"db-connections", "7"},
                                                                    {"workers", "3"},
                                                                    {"content", "/usr/share/rhythmpad/server"},
                                                                    {"host", "0.0.0.0"},
                                                                    {"port", "9090"},
                                                                    {"game-port", "0"},
                                                                    {"asset-url", "http://cdn.example/a/"},
                                                                    {"public-url", "http://rp.example"},
                                                                    {"video-url", "http://rp.example/v.mp4"},
                                                                    {"video-file", ""},
                                                                    {"score-key", "0123456789ABCDEF"},
                                                                    {"socket-key", "another-channel-key-22"},
                                                                    {"inner-version", "12"},
                                                                    {"sms-sender", "log"},
                                                                    {"sms-interval", "30"},
                                                                    {"platform-logon", "true"},
                                                                    {"seed", "false"},
                                                                    {"render-audio", "false"},
                                                                    {"threads", "8"},
                                                                    {"max-body-bytes", "1000"},
                                                                    {"request-seconds", "4"},
                                                                    {"idle-seconds", "2"},
                                                                    {"connections-per-address", "5"},
                                                                    {"catalogue-cache", "false"},
                                                                    {"song-pass-rate", "70"},
                                                                    {"homework-accuracy", "85.5"},
                                                                    {"quiet", "true"}};
    rp::test::ScratchDir scratch("rp-server-options");
    std::string toml = "# every setting\n";
    std::vector<std::string> flags;
    for (const auto& [name, value] : settings) {
        // Values are quoted whatever their type, as in port = "9090", so the file also shows that
        // text is converted to numbers and booleans.
        toml += name + " = \"" + value + "\"\n";
        // Booleans take no value on the command line: platform-logon with true becomes
        // --platform-logon, seed with false becomes --no-seed. Others become two arguments, such
        // as --port and 9090, and video-file is followed by an empty one.
        if (value == "true")
            flags.push_back("--" + name);
        else if (value == "false")
            flags.push_back("--no-" + name);
        else
            flags.insert(flags.end(), {"--" + name, value});
    }
    const Parsed fromFile = ParseArgs({"--config", scratch.Write("server.conf", toml).string()});
    const Parsed fromFlags = ParseArgs(flags);
    // Both parses must succeed first, as the fields of a failed one say nothing.
    ASSERT_EQ(fromFile.Error, "");
    ASSERT_EQ(fromFlags.Error, "");
    // Comparing with fixed values instead of file against flags also catches a setting that both
    // ways drop, wherever its value differs from the default.
    for (const Parsed* p : {&fromFile, &fromFlags}) {
        const ServerConfig& c = p->Config;
        EXPECT_EQ(c.DataDir, "/srv/rp");
        EXPECT_EQ(c.Database, "postgresql://rp@/rp");
        EXPECT_EQ(c.DbConnections, 7);
        EXPECT_EQ(c.Workers, 3);
        EXPECT_EQ(c.ContentDir, "/usr/share/rhythmpad/server");
        EXPECT_EQ(c.Host, "0.0.0.0");
        EXPECT_EQ(c.Port, 9090);
        EXPECT_EQ(c.GamePort, 0);
        EXPECT_EQ(c.AssetUrl, "http://cdn.example/a/");
        EXPECT_EQ(c.PublicUrl, "http://rp.example");
        EXPECT_EQ(c.VideoUrl, "http://rp.example/v.mp4");
        EXPECT_EQ(c.VideoFile, "");
        EXPECT_EQ(c.ScoreKey, "0123456789ABCDEF");
        EXPECT_EQ(c.SocketKey, "another-channel-key-22");
        EXPECT_EQ(c.InnerVersion, 12);
        EXPECT_EQ(c.SmsIntervalSeconds, 30);
        EXPECT_TRUE(c.PlatformLogon);
        EXPECT_FALSE(c.SeedDemo);
        EXPECT_FALSE(c.RenderSongAudio);
        EXPECT_EQ(c.Threads, 8);
        EXPECT_EQ(c.MaxBodyBytes, 1000u);
        EXPECT_EQ(c.RequestSeconds, 4);
        EXPECT_EQ(c.IdleSeconds, 2);
        EXPECT_EQ(c.ConnectionsPerAddress, 5);
        EXPECT_FALSE(c.CatalogueCache);
        EXPECT_EQ(c.SongPassRate, 70);
        EXPECT_DOUBLE_EQ(c.HomeworkAccuracy, 85.5);
        EXPECT_TRUE(p->Quiet);
    }
}

// Here numbers and booleans have their own JSON types, unlike the quoted values of the TOML test.
TEST(ServerOptions, AJsonFileReadsTheSameNamesAndFlagsWinOverTheFile)
{
    rp::test::ScratchDir scratch("rp-server-json");
    const auto json = scratch.Write("server.json", R"({"port": 9000, "render-audio": false, "seed-demo": false,
                                                       "host": "127.0.0.2"})");
    // The file says 9000 and the flag 9001, so the port tells which one won; the host has no flag
    // and must come from the file.
    const Parsed p = ParseArgs({"--config", json.string(), "--port", "9001"});
    ASSERT_EQ(p.Error, "");
    EXPECT_EQ(p.Config.Port, 9001) << "the flag wins";
    EXPECT_EQ(p.Config.Host, "127.0.0.2");
    EXPECT_FALSE(p.Config.RenderSongAudio);
    EXPECT_FALSE(p.Config.SeedDemo) << "the name earlier files used";
}

// Each bad file must be refused with a message that contains a word leading the reader to the
// mistake.
TEST(ServerOptions, AMisspeltNameABadValueOrAMissingFileIsRefused)
{
    rp::test::ScratchDir scratch("rp-server-bad");
    // File is the path given to --config, Says the text the error has to contain.
    struct Case {
        std::string File;
        const char* Says;
    };
    // In turn: an unknown key, a word where a number belongs, a list with an object inside, text
    // that does not parse, and a path that is only put together here and not written.
    for (const Case& c : {Case{scratch.Write("a.conf", "prot = 80\n").string(), "prot"},
                          Case{scratch.Write("b.conf", "port = eighty\n").string(), "port"},
                          Case{scratch.Write("c.json", R"({"port": [1, {"x": 2}]})").string(), "port"},
                          Case{scratch.Write("d.json", "{ not json").string(), "JSON"},
                          Case{(scratch / "missing.conf").string(), "missing.conf"}}) {
        SCOPED_TRACE(c.File);
        const Parsed p = ParseArgs({"--config", c.File});
        // An accepted file leaves Error empty, and no word is found in an empty string, so this
        // line also checks that the file was refused at all.
        EXPECT_NE(p.Error.find(c.Says), std::string::npos) << p.Error;
    }
}

} // namespace
} // namespace rp::server
