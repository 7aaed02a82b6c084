// The server program against clients and neighbours that do not play along: peers that close
// mid-file, a second server on the same port, a killed supervisor, other local users, and more
// connections than there are file descriptors.
#include "LoopbackSocket.h"
#include "ServerChild.h"
#include "ServerFixture.h"

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace rp::server::test {
namespace {

using namespace std::chrono_literals;

class HostileClientTest : public ::testing::Test {
protected:
    void SetUp() override { mScratch.Write("server.json", R"({"render-audio": false})"); }

    std::vector<std::string> Args(const std::string& data, int workers = 1, int port = 0) const
    {
        return {"--config",    (mDir / "server.json").string(),
                "--data",      data,
                "--port",      std::to_string(port),
                "--game-port", "0",
                "--workers",   std::to_string(workers)};
    }

    // Whether a request is answered within a few seconds: connections just closed by the client
    // may still count for its address for a moment.
    static bool Answers(int port)
    {
        for (int attempt = 0; attempt < 50; ++attempt) {
            httplib::Client client("127.0.0.1", port);
            client.set_read_timeout(2, 0);
            auto res = client.Get("/vq/game/course/level/list?userId=0");
            if (res && res->status == 200) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    ::rp::test::ScratchDir mScratch{"rp-hostile"};
    const std::filesystem::path mDir = mScratch.Path();
};

TEST_F(HostileClientTest, PeersThatCloseMidFileEndOnlyTheirOwnConnection)
{
    for (int workers : {1, 2}) {
        std::string data = (mDir / ("w" + std::to_string(workers))).string();
        ServerChild server;
        ASSERT_TRUE(server.Start(Args(data, workers))) << workers;
        // Larger than the socket buffers, so that the file is still being sent when the peer's reset comes.
        std::ofstream(data + "/assets/audio/probe.mp3", std::ios::binary) << std::string(8 << 20, 'm');
        const std::string request = "GET /assets/audio/probe.mp3 HTTP/1.1\r\nHost: a\r\n\r\n";
        for (int i = 0; i < 200; ++i) {
            int fd = ConnectLoopback(server.Port());
            ASSERT_GE(fd, 0) << workers << " workers, request " << i;
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            ::close(fd);
        }
        EXPECT_TRUE(Answers(server.Port())) << workers;
        EXPECT_TRUE(server.Running()) << workers << " workers: ended by signal " << server.TermSignal();
        for (int pid : server.Workers()) EXPECT_TRUE(ProcessAlive(pid)) << workers << " workers: worker " << pid;
        EXPECT_EQ(server.Stop(), 0) << workers;
    }
}

TEST_F(HostileClientTest, ASecondServerOnTheSamePortFailsAtStart)
{
    for (int workers : {1, 2}) {
        ServerChild first;
        ASSERT_TRUE(first.Start(Args((mDir / "first").string(), workers))) << workers;
        for (int secondWorkers : {1, 2}) {
            ServerChild second;
            std::string errors = (mDir / "second-errors.txt").string();
            bool started = second.Start(Args((mDir / "second").string(), secondWorkers, first.Port()), {}, errors);
            EXPECT_FALSE(started) << workers << " and " << secondWorkers << " workers";
            EXPECT_EQ(second.Signal(started ? SIGTERM : 0), 3);
            EXPECT_NE(ReadFile(errors).value_or("").find("already in use"), std::string::npos)
                << ReadFile(errors).value_or("");
        }
        EXPECT_TRUE(Answers(first.Port()));
        EXPECT_EQ(first.Stop(), 0);
    }
}

TEST_F(HostileClientTest, WorkersEndWithAKilledSupervisorAndARestartTakesThePort)
{
    // Orphaned workers are reaped here rather than by whatever runs as process 1.
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    ServerChild server;
    ASSERT_TRUE(server.Start(Args((mDir / "a").string(), 2)));
    ASSERT_EQ(server.Workers().size(), 2u);
    int port = server.Port();
    server.Signal(SIGKILL);
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) { // a bound of ten seconds, not a measurement
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {}
        gone = !ProcessAlive(server.Workers()[0]) && !ProcessAlive(server.Workers()[1]);
        if (!gone) std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(gone);
    for (int pid : server.Workers())
        if (ProcessAlive(pid)) ::kill(pid, SIGKILL); // a failed run leaves nothing behind
    ServerChild restart;
    ASSERT_TRUE(restart.Start(Args((mDir / "a").string(), 2, port)));
    EXPECT_TRUE(Answers(port));
    EXPECT_EQ(restart.Stop(), 0);
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST_F(HostileClientTest, TheDataFolderAndEveryFileInItAreTheOwnersAlone)
{
    namespace fs = std::filesystem;
    const fs::path data = mDir / "data";
    fs::create_directories(data);
    fs::permissions(data, fs::perms(0755)); // left by an earlier version
    ServerChild server;
    ASSERT_TRUE(server.Start(Args(data.string()), [] { ::umask(022); }));
    // A code in the SMS outbox, and the write-ahead log beside the database.
    httplib::Client client("127.0.0.1", server.Port());
    std::string t = std::to_string(std::time(nullptr));
    std::string body = "Mobile=13900000070&deviceIdentifier=device-U&sign=" + Md5Upper(t + ",device-U") + "&t=" + t;
    auto res = client.Post("/api_v2/sms/send", body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(res && res->status == 200);
    for (const char* name : {"rhythmpad.sqlite", "rhythmpad.sqlite-wal", "sms-outbox.log"})
        EXPECT_TRUE(fs::exists(data / name)) << name;
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        auto perms = entry.symlink_status().permissions();
        EXPECT_EQ(perms & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << entry.path() << " has mode " << std::oct << static_cast<int>(perms);
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_GE(files, 3);
    EXPECT_EQ(server.Stop(), 0);
}

// The CPU time the process has used so far, in clock ticks.
long CpuTicks(int pid)
{
    std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat").value_or("");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) user = std::stol(field);
        if (i == 15) system = std::stol(field);
    }
    return user + system;
}

TEST_F(HostileClientTest, MoreConnectionsThanDescriptorsWaitWithoutSpinningAndNoAddressTakesAll)
{
    // Debian's default soft limit is far below its hard limit; these are the same shape, smaller.
    mScratch.Write("server.json", R"({"render-audio": false, "connections-per-address": 0,
                                      "request-seconds": 60, "idle-seconds": 60})");
    ServerChild server;
    ASSERT_TRUE(server.Start(Args((mDir / "a").string()), [] {
        rlimit files{256, 640};
        ::setrlimit(RLIMIT_NOFILE, &files);
    }));
    std::string limits = ReadFile("/proc/" + std::to_string(server.Pid()) + "/limits").value_or("");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(limits, match, std::regex("Max open files +(\\d+) +(\\d+)")));
    EXPECT_EQ(match[1], "640");
    // 640 descriptors leave room for (640 - 384) / 2 = 128 connections, three quarters of them for one address.
    std::vector<int> one;
    for (int i = 0; i < 110; ++i) one.push_back(ConnectLoopback(server.Port(), 0, 0, "127.0.0.1"));
    int refused = 0;
    for (int fd : one) refused += ClosedWithin(fd, 20) ? 1 : 0;
    EXPECT_EQ(refused, 110 - 96);
    // Many more from other addresses than there are descriptors: they wait in the queue.
    std::vector<int> others;
    for (int i = 0; i < 400; ++i) {
        std::string source = "127.0.0." + std::to_string(2 + i / 50);
        others.push_back(ConnectLoopback(server.Port(), 0, 0, source.c_str()));
        ASSERT_GE(others.back(), 0) << i;
    }
    std::this_thread::sleep_for(300ms);
    long before = CpuTicks(server.Pid());
    std::this_thread::sleep_for(1s);
    long used = CpuTicks(server.Pid()) - before;
    EXPECT_LT(used, ::sysconf(_SC_CLK_TCK) / 4) << "the server spins while full";
    // Once they go, a client is served again.
    for (int fd : one) ::close(fd);
    for (int fd : others) ::close(fd);
    EXPECT_TRUE(Answers(server.Port()));
    EXPECT_TRUE(server.Running());
    EXPECT_EQ(server.Stop(), 0);
}

} // namespace
} // namespace rp::server::test
