#include "ServerFixture.h"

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
    auto dir = std::filesystem::temp_directory_path() / ("rp-server-cli-" + RandomHex(6));
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], 1);
        int devnull = ::open("/dev/null", 1);
        dup2(devnull, 2);
        execl(kServer.c_str(), kServer.c_str(), "--data", dir.c_str(), "--port", "0", "--game-port", "0", "--no-seed",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* reader = fdopen(out[0], "r");
    char line[512] = {};
    ASSERT_TRUE(fgets(line, sizeof line, reader));
    std::string first = line;
    ASSERT_EQ(first.rfind("web API:", 0), 0u) << first;
    int port = std::stoi(first.substr(first.rfind(':') + 1));
    httplib::Client client("127.0.0.1", port);
    auto res = client.Get("/vq/game/course/level/list?userId=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("\"size\\\":0"), std::string::npos) << res->body; // nothing seeded
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(reader);
    EXPECT_TRUE(std::filesystem::exists(dir / "rhythmpad.sqlite"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace rp::server::test
