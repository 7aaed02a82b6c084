// Runs `rhythmpad-tool api` against the reference server on loopback.

#include "support/ProgramRun.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rp {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const fs::path kTool = test::BuiltProgram("tools/tool/rhythmpad-tool");

struct ToolRun {
    int Code = -1;
    std::string Out, Err;

    // The reply record: the JSON after the request blocks.
    json Reply() const
    {
        // The request blocks come first, so the record is taken from the first line that starts
        // with a brace. Without one the result is a null value, and text that does not parse gives
        // a discarded value instead of an exception. Neither passes is_object().
        const size_t at = Out.find("\n{");
        return at == std::string::npos ? json() : json::parse(Out.substr(at + 1), nullptr, false);
    }
};

// One server with a scratch data folder on a free port for the whole suite.
class ApiToolTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // When either program is missing no server starts and sUrl stays empty, which makes SetUp
        // skip each test instead of failing it.
        if (fs::exists(test::BuiltProgram("tools/server/rhythmpad-server")) && fs::exists(kTool)) {
            sServer = std::make_unique<test::LoopbackServer>();
            sUrl = sServer->Url();
        }
    }
    // Ends the server with the suite; a static pointer would otherwise hold it until the program
    // exits.
    static void TearDownTestSuite() { sServer.reset(); }
    void SetUp() override
    {
        if (sUrl.empty()) GTEST_SKIP() << "the server or the tool is not built";
    }

    // The default argument is evaluated at each call, so it sees the address that SetUpTestSuite
    // stored. The two output streams are kept apart because the tests look for replies in one and
    // reasons in the other.
    static ToolRun Run(const std::vector<std::string>& args, const std::string& server = sUrl)
    {
        std::vector<std::string> all{"api"};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), {"--server", server});
        const test::ProgramRun run = test::RunProgram(kTool, all, test::RunOptions::ErrorsApart());
        return {run.ExitCode, run.Output, run.Errors};
    }

    static inline std::unique_ptr<test::LoopbackServer> sServer;
    static inline std::string sUrl;
};

TEST_F(ApiToolTest, InitPrintsTheFormAsSentAndTheReplyRecord)
{
    ToolRun run = Run({"InitProto", "ChannelId=1", "InnerVersion=3"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    // rfind with position 0 can match only at the start, so this tests that the output begins with
    // the request line.
    EXPECT_EQ(run.Out.rfind("POST " + sUrl + "/api_v2/init\n", 0), 0u) << run.Out;
    EXPECT_NE(run.Out.find("Content-Type: application/x-www-form-urlencoded;charset=utf-8\n"), std::string::npos);
    // The record's fields first, in its order, then the common ones.
    EXPECT_NE(run.Out.find("\nChannelId=1&InnerVersion=3&deviceIdentifier="), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("&sign="), std::string::npos);
    json reply = run.Reply();
    ASSERT_TRUE(reply.is_object()) << run.Out;
    EXPECT_EQ(reply["SourceUrl"], sUrl + "/assets/");
    std::vector<std::string> keys;
    for (auto& [k, v] : reply.items()) keys.push_back(k);
    // ordered_json keeps the keys as they were printed, so this compares their order as well as
    // their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"InnerVersion", "ServerTime", "SourceUrl", "TDAppId", "IsOpenTD",
                                              "PayServerNo", "StoreAddress"}));
}

// Both streams are searched for the password, and MsgCode in the reply shows that the call was
// answered, so the masking is seen on a real exchange.
TEST_F(ApiToolTest, PasswordsNeverShow)
{
    ToolRun run = Run({"AccountLogon", "Mobile=13900000001", "Pwd=hunter2secret"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_NE(run.Out.find("Pwd=******"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("hunter2secret"), std::string::npos);
    EXPECT_EQ(run.Err.find("hunter2secret"), std::string::npos);
    EXPECT_TRUE(run.Reply().contains("MsgCode"));
}

// The --user-id value comes first in the query. Type and CourseLevelId were not given and are
// still sent, as 0.
TEST_F(ApiToolTest, QueryCallsCarryTheUserId)
{
    ToolRun run = Run({"MusicListProto", "CourseId=4", "--user-id", "7"});
    ASSERT_EQ(run.Code, 0) << run.Err;
    EXPECT_EQ(
        run.Out.rfind("GET " + sUrl + "/vq/game/course/music/list?UserId=7&Type=0&CourseId=4&CourseLevelId=0\n", 0), 0u)
        << run.Out;
    EXPECT_TRUE(run.Reply()["MusicList"].is_array()) << run.Out;
}

// The call names come from the tool's own error text, so a new call is covered without a change
// here. Everything after "calls:" is split at white space, which means that nothing else may
// follow the list.
TEST_F(ApiToolTest, EveryCallIsSentAndAnswered)
{
    // The tool lists its calls when the name is unknown.
    ToolRun list = Run({"NoSuchCall"});
    ASSERT_EQ(list.Code, 1);
    const std::string marker = "calls:";
    ASSERT_NE(list.Err.find(marker), std::string::npos) << list.Err;
    std::istringstream names(list.Err.substr(list.Err.find(marker) + marker.size()));
    std::vector<std::string> calls;
    for (std::string n; names >> n;) calls.push_back(n);
    // Guards against a list that is cut short or empty, with which the loop below would prove
    // little.
    ASSERT_GE(calls.size(), 30u);
    for (const auto& call : calls) {
        SCOPED_TRACE(call);
        ToolRun run = Run({call, "--user-id", "1"});
        // A reply arrived: read into its record, or an envelope the server marked as an error.
        EXPECT_TRUE(run.Code == 0 || run.Code == 2) << run.Err;
        EXPECT_TRUE(run.Out.rfind("POST ", 0) == 0 || run.Out.rfind("GET ", 0) == 0) << run.Out;
        EXPECT_EQ(run.Err.find("transport error"), std::string::npos) << run.Err;
    }
}

TEST_F(ApiToolTest, BadInputAndRefusedConnectionsFail)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Server, Error;
    };
    // The first three go wrong in the arguments: an unknown field, a word where a number belongs,
    // and a field with no value. The last one is well formed but goes to port 1 on loopback, where
    // no server is expected to listen, so the connection itself fails.
    const std::vector<Case> cases = {
        {{"InitProto", "Nope=1"}, sUrl, "has no field Nope"},
        {{"InitProto", "ChannelId=many"}, sUrl, "cannot be many"},
        {{"InitProto", "ChannelId"}, sUrl, "Name=value"},
        {{"InitProto"}, "http://127.0.0.1:1", "transport error"},
    };
    for (const auto& c : cases) {
        ToolRun run = Run(c.Args, c.Server);
        EXPECT_EQ(run.Code, 1) << c.Error;
        EXPECT_NE(run.Err.find(c.Error), std::string::npos) << run.Err;
    }
}

} // namespace
} // namespace rp
