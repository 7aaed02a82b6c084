#include "ServerFixture.h"
#include "support/ServerProcess.h"

#include <csignal>
#include <fcntl.h>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace rp::server::test {
namespace {

const std::string kServer = std::string(RP_BIN_DIR) + "/tools/server/rhythmpad-server";

int RunCommand(const std::string& command) { return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str())); }

class CommandLineTest : public ServerFixture {};

TEST_F(CommandLineTest, AdminAssignsHomeworkTheServerServes)
{
    int64_t user = Register("13900000050");
    std::string data = mDir.string();
    EXPECT_EQ(RunCommand(kServer + " admin homework add --data " + data + " --user " + std::to_string(user) +
                  " --beats 2 --rhythm 5 --bpm 100 --time 90 --points 7"), 0);
    EXPECT_NE(RunCommand(kServer + " admin homework add --data " + data + " --user 999"), 0);
    EXPECT_NE(RunCommand(kServer + " admin homework add --data " + data + " --bpm 9999"), 0);
    auto list = Post("/api_v2/game/worklist", {{"UserId", std::to_string(user)}});
    ASSERT_EQ(list.Inner["WorkCount"], 3);
    Json last;
    int i = 0;
    for (auto& [key, item] : list.Inner.items())
        if (i++ == 2) last = item;
    EXPECT_EQ(last["WorkBeats"], 2);
    EXPECT_EQ(last["WorkRhythm"], 5);
    EXPECT_EQ(last["WorkTime"], 90);
    // Another account does not see it.
    int64_t other = Register("13900000051", "secret12", "device-B");
    EXPECT_EQ(Post("/api_v2/game/worklist", {{"UserId", std::to_string(other)}}, "device-B").Inner["WorkCount"], 2);
}

TEST(ServerProgramTest, StartsPrintsItsAddressesAndStopsOnTerm)
{
    ::rp::test::LoopbackServer server({"--no-seed"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    EXPECT_EQ(server.Output().rfind("web API:", 0), 0u) << server.Output();
    httplib::Client client("127.0.0.1", server.Port());
    auto res = client.Get("/vq/game/course/level/list?userId=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("\"size\\\":0"), std::string::npos) << res->body; // nothing seeded
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(std::filesystem::exists(server.DataDir() / "rhythmpad.sqlite"));
}

} // namespace
} // namespace rp::server::test
