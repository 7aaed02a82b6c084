// What a bad-input probe found: byte ranges, links in the asset folder, slow and idle clients.
#include "LoopbackSocket.h"
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace rp::server::test {
namespace {

int Connect(int port)
{
    return ConnectLoopback(port, 0, 10);
}

// True once the server has closed the connection (a read gives end of file or a reset).
bool ClosedByServer(int fd)
{
    char byte;
    // Bytes sent before the close, such as an error reply, are read and dropped one at a time, so
    // they don't pass for an open connection.
    for (;;) {
        ssize_t n = ::recv(fd, &byte, 1, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return true;
        if (n < 0) return false; // the bound passed with the connection still open
    }
}

class HardeningTest : public ServerFixture {
protected:
    void Configure(ServerConfig& config) override
    {
        // One second for a request and one for idling, well inside the 10-second read bound of
        // Connect, so that a missed deadline shows up as a failure.
        config.RequestSeconds = 1;
        config.IdleSeconds = 1;
        // Leaves room for the 30 raw sockets of the slow-client test plus the fixture's client,
        // yet is small enough for the cap test to fill.
        config.ConnectionsPerAddress = 40;
    }

    // Byte i is the letter at i % 26, so a slice taken from the wrong offset generally differs:
    // offset 100 holds 'w'. The bytes are returned for comparison with replies. The target folder
    // must exist, because ofstream creates none.
    std::string PutAsset(const std::string& relative, size_t size)
    {
        std::string bytes;
        for (size_t i = 0; i < size; ++i) bytes += static_cast<char>('a' + i % 26);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // any request for it.
        std::ofstream(mDir / "assets" / relative, std::ios::binary) << bytes;
        return bytes;
    }
};

TEST_F(HardeningTest, ByteRangesAreServedOnceAtMost)
{
    std::string bytes = PutAsset("audio/probe.mp3", 10000);
    // 2001 overlapping ranges, each the whole file. Answered literally they would send 20,010,000
    // bytes for a file of 10,000.
    std::string many = "bytes=0-";
    for (int i = 0; i < 2000; ++i) many += ",0-";
    struct Case {
        const char* Name;
        std::string Range;
        int Status;
        std::string Body;
    };
    // Both ends of a range are inclusive, so 100-199 is 100 bytes, and "-5" means the last five,
    // from offset 9995. Several ranges, or a unit other than bytes, get the whole file with 200.
    std::vector<Case> cases = {
        {"none", "", 200, bytes},
        {"two thousand ranges: the whole file once", many, 200, bytes},
        {"two ranges: the whole file once", "bytes=0-9,20-29", 200, bytes},
        {"one range", "bytes=100-199", 206, bytes.substr(100, 100)},
        {"open end", "bytes=9990-", 206, bytes.substr(9990)},
        {"last bytes", "bytes=-5", 206, bytes.substr(9995)},
        {"past the end", "bytes=20000-", 416, ""},
        {"not bytes", "lines=1-2", 200, bytes},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        if (!c.Range.empty()) headers.insert({"Range", c.Range});
        auto res = mClient->Get("/assets/audio/probe.mp3", headers);
        ASSERT_TRUE(res) << c.Name;
        EXPECT_EQ(res->status, c.Status) << c.Name;
        EXPECT_EQ(res->body.size(), c.Body.size()) << c.Name;
        // Compared inside EXPECT_TRUE so that a failure doesn't print thousands of bytes.
        EXPECT_TRUE(res->body == c.Body) << c.Name;
    }
}

TEST_F(HardeningTest, OnlyRegularFilesInsideTheAssetFolderAreServed)
{
    PutAsset("thumb/inside.png", 100);
    namespace fs = std::filesystem;
    // Three links: to a file outside the folder, to a directory above it, and to a file inside it.
    // The last must give 404 as well, so a link is refused for being one, wherever it leads.
    fs::create_symlink(mDir / "rhythmpad.sqlite", mDir / "assets" / "thumb" / "db.png");
    fs::create_symlink(mDir, mDir / "assets" / "thumb" / "up");
    fs::create_symlink(mDir / "assets" / "thumb" / "inside.png", mDir / "assets" / "thumb" / "alias.png");
    fs::create_directories(mDir / "assets" / "score" / "folder");
    struct Case {
        const char* Path;
        int Status;
    };
    for (const Case& c : std::vector<Case>{{"/assets/thumb/inside.png", 200},
                                           {"/assets/thumb/db.png", 404},
                                           {"/assets/thumb/up/rhythmpad.sqlite", 404},
                                           {"/assets/thumb/alias.png", 404},
                                           {"/assets/thumb/../../rhythmpad.sqlite", 404},
                                           {"/assets/thumb/%2e%2e/%2e%2e/rhythmpad.sqlite", 404},
                                           {"/assets/score/folder", 404},
                                           {"/assets/thumb/missing.png", 404}}) {
        auto res = mClient->Get(c.Path);
        ASSERT_TRUE(res) << c.Path;
        EXPECT_EQ(res->status, c.Status) << c.Path;
        // SQLite database files begin with this text, so a leak is noticed whatever the status
        // says.
        EXPECT_EQ(res->body.find("SQLite format"), std::string::npos) << c.Path;
    }
}

TEST_F(HardeningTest, SlowAndIdleClientsHoldNoHandlerAndMeetTheirDeadline)
{
    // More trickling connections than the server has handler threads (8), and idle ones beside them.
    std::vector<int> slow, idle;
    for (int i = 0; i < 20; ++i) slow.push_back(Connect(mServer->Port()));
    for (int i = 0; i < 10; ++i) idle.push_back(Connect(mServer->Port()));
    for (int fd : slow) ASSERT_GE(fd, 0);
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        // The header line is left unfinished, so the request never completes, however many bytes
        // follow.
        const char* line = "GET /vq/game/course/level/list?userId=0 HTTP/1.1\r\nX-Slow: ";
        // MSG_NOSIGNAL matters because the server closes these sockets while the thread still
        // writes; SIGPIPE would otherwise end the test program.
        for (int fd : slow) ::send(fd, line, std::strlen(line), MSG_NOSIGNAL);
        while (trickling) {
            for (int fd : slow) ::send(fd, "a", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // A ready request is answered meanwhile.
    mClient->set_read_timeout(10, 0);
    // The checks from here to the join are EXPECT, not ASSERT: returning early would destroy a
    // running std::thread and terminate the program.
    auto e = Get("/vq/game/course/level/list?userId=0");
    EXPECT_EQ(e.Status, 200);
    EXPECT_FALSE(e.HasError) << e.Raw;
    // A request still arriving at its deadline, and a connection idle past its time, are closed.
    EXPECT_TRUE(ClosedByServer(slow[0]));
    // The thread is stopped only after the check above, so bytes were still arriving when the
    // deadline struck. It must be joined before the descriptors are closed, or it could write to
    // reused ones.
    trickling = false;
    trickle.join();
    EXPECT_TRUE(ClosedByServer(idle[0]));
    for (int fd : slow) ::close(fd);
    for (int fd : idle) ::close(fd);
}

TEST_F(HardeningTest, ConnectionsAreCappedPerAddress)
{
    // The fixture's own connection would count towards the 40.
    mClient.reset();
    std::vector<int> open;
    for (int i = 0; i < 40; ++i) open.push_back(Connect(mServer->Port()));
    int extra = Connect(mServer->Port());
    // The kernel completes the handshake before the server can apply its cap, so connecting
    // succeeds and the refusal appears as a close. A descriptor of -1 would make ClosedByServer
    // return true for the wrong reason.
    ASSERT_GE(extra, 0);
    EXPECT_TRUE(ClosedByServer(extra));
    ::close(extra);
    for (int fd : open) ::close(fd);
    // Once they are gone the address is served again.
    bool served = false;
    // The server notices the closed sockets in its own time, so up to 50 tries are made, 20 ms
    // apart, each on a new connection.
    for (int attempt = 0; attempt < 50 && !served; ++attempt) {
        httplib::Client client("127.0.0.1", mServer->Port());
        auto res = client.Get("/vq/game/course/level/list?userId=0");
        served = res && res->status == 200;
        if (!served) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(served);
}

// Heads a client could smuggle past a proxy, or that would wait out their deadline unanswered.
TEST_F(HardeningTest, MalformedLineEndsAndControlsInTheHeadAreRefusedAtOnce)
{
    struct Case {
        const char* Name;
        std::string Request;
        const char* Status;
    };
    const std::string get = "GET /vq/game/course/level/list?userId=0 HTTP/1.1";
    const std::vector<Case> cases = {
        {"well formed", get + "\r\nHost: a\r\nConnection: close\r\n\r\n", "HTTP/1.1 200"},
        {"a tab in a value", get + "\r\nHost: a\r\nX-Tab: a\tb\r\nConnection: close\r\n\r\n", "HTTP/1.1 200"},
        {"LF-only line ends", get + "\nHost: a\nConnection: close\n\n", "HTTP/1.1 400"},
        {"LF after the request line only", get + "\nHost: a\r\n\r\n", "HTTP/1.1 400"},
        {"a bare CR in a value", get + "\r\nHost: a\r\nX-Cr: a\rb\r\n\r\n", "HTTP/1.1 400"},
        {"a NUL in a value", get + "\r\nHost: a\r\nX-Nul: a" + std::string(1, '\0') + "b\r\n\r\n", "HTTP/1.1 400"},
        {"an escape byte in a value", get + "\r\nHost: a\r\nX-Esc: a\x1b[2Jb\r\n\r\n", "HTTP/1.1 400"},
    };
    for (const Case& c : cases) {
        int fd = Connect(mServer->Port());
        ASSERT_GE(fd, 0) << c.Name;
        ASSERT_EQ(::send(fd, c.Request.data(), c.Request.size(), MSG_NOSIGNAL), static_cast<ssize_t>(c.Request.size()));
        // The answer comes and the connection ends before the request deadline (1 s) would end it silently.
        std::string reply = ReceiveAll(fd, 10);
        EXPECT_EQ(reply.substr(0, 12), c.Status) << c.Name << ": " << reply.substr(0, 80);
        ::close(fd);
    }
}

} // namespace
} // namespace rp::server::test
