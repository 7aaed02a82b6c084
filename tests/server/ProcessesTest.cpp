// Several real server processes on one database: the rules hold across them, and a process killed
// mid-load loses no record it confirmed while the others go on answering.
#include "ChannelClient.h"
#include "OwnPostgres.h"
#include "ServerChild.h"
#include "ServerFixture.h"

#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <cstdio>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace rp::server::test {
namespace {

int64_t WallClock()
{
    return static_cast<int64_t>(std::time(nullptr));
}

// A port free at the moment of asking, for a program that cannot be told to pick one and say it.
int FreePort()
{
    // The port in addr stays 0, so bind lets the kernel choose one and getsockname reads it back.
    // The socket is closed before returning, so that the server can bind the port itself.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Fixture for all suites below, each an alias of it so that it can be instantiated with its own
// backends. A null mSchema means SQLite; Args and OpenStorage both decide by it, which keeps the
// servers and the test on the same storage.
class ProcessesTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test gets to use a missing
        // schema.
        if (GetParam() == Backend::Postgres) {
            if (!PostgresSchema::Cluster()) GTEST_SKIP() << "no PostgreSQL test cluster (RP_TEST_POSTGRES)";
            mSchema = std::make_unique<PostgresSchema>();
        }
        mScratch.Write("server.json", R"({"render-audio": false})");
    }

    std::vector<std::string> Args(const std::string& data) const
    {
        // The order matters: index 7 is the value of --game-port, which one test overwrites.
        // Further options are therefore appended after it. With --port 0 the real port is known
        // only from what the server prints, which ServerChild reads.
        std::vector<std::string> args{
            "--config", (mDir / "server.json").string(), "--data", data, "--port", "0", "--game-port", "0"};
        if (mSchema) {
            args.push_back("--database");
            args.push_back(mSchema->Url());
        }
        return args;
    }

    // With SQLite this opens the file in the data folder "a", so a test that runs on SQLite must
    // start its servers on that folder to look at the same data.
    std::unique_ptr<Database> OpenStorage() const
    {
        return OpenDatabase(mSchema ? mSchema->Url() : (mDir / "a" / "rhythmpad.sqlite").string(), 1);
    }

    // Sends a signed form. The signature covers the time and the device, joined by a comma, so the
    // same t must go into both the hash and the form: at 1700000000 for device-P the hashed text
    // is "1700000000,device-P". The fields are taken by value, as three more are appended. When no
    // reply comes, Raw holds the transport error and Inner stays unset, which Ok reads as a
    // failure.
    static Envelope Post(httplib::Client& client, const std::string& path, Fields fields, const std::string& device)
    {
        std::string t = std::to_string(WallClock());
        fields.push_back({"deviceIdentifier", device});
        fields.push_back({"sign", Md5Upper(t + "," + device)});
        fields.push_back({"t", t});
        std::string body;
        for (const auto& [name, value] : fields)
            body += (body.empty() ? "" : "&") + FormBody::Encode(name) + "=" + FormBody::Encode(value);
        auto res = client.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        Envelope e;
        if (!res) {
            e.Raw = httplib::to_string(res.error());
            return e;
        }
        e.Status = res->status;
        e.Raw = res->body;
        // The reply is JSON whose Value is a string holding JSON again, hence two parses.
        // Exceptions are turned off, so a body that is not JSON fails the is_object test instead
        // of ending the test.
        Json outer = Json::parse(res->body, nullptr, false);
        if (outer.is_object() && outer.contains("Value") && outer["Value"].is_string())
            e.Inner = Json::parse(outer["Value"].get<std::string>(), nullptr, false);
        return e;
    }
    static bool Ok(const Envelope& e) { return e.Inner.is_object() && e.Inner.value("IsSuccess", "") == "1"; }
    static int MsgCode(const Envelope& e) { return e.Inner.is_object() ? e.Inner.value("MsgCode", -1) : -1; }

    // An account made straight in the storage, signed on from `device`, with a known password hash.
    int64_t MakeAccount(Database& db, const std::string& mobile, const std::string& device, int points)
    {
        // RETURNING gives the new id without a second query; it would be 0 if no row came back.
        // The device row added next ties the account to the device its requests are signed with.
        int64_t id =
            db.QueryInt("INSERT INTO users(mobile, pwd_hash, nickname, score, created_at) VALUES (?, ?, ?, ?, 0) "
                        "RETURNING id",
                        mobile, PasswordHasher({1, 1024, 1}).Hash("secret12"), "进程", points)
                .value_or(0);
        db.Run("INSERT INTO user_devices(user_id, device_id, added_at) VALUES (?, ?, 0)", id, device);
        return id;
    }

    std::unique_ptr<PostgresSchema> mSchema;
    ::rp::test::ScratchDir mScratch{"rp-processes"};
    // Must stay declared after mScratch: members are initialised in the order of declaration, and
    // this one reads mScratch.
    const std::filesystem::path mDir = mScratch.Path();
};

// Two processes on one PostgreSQL database.
using TwoProcessesTest = ProcessesTest;
// PostgreSQL only, because the two servers get separate data folders and share nothing but the
// database.
INSTANTIATE_TEST_SUITE_P(Storage, TwoProcessesTest, ::testing::Values(Backend::Postgres), BackendName);

TEST_P(TwoProcessesTest, RulesHoldAcrossProcesses)
{
    ServerChild a, b;
    ASSERT_TRUE(a.Start(Args((mDir / "a").string())));
    ASSERT_TRUE(b.Start(Args((mDir / "b").string())));
    auto db = OpenStorage();
    // Two servers have started on this database by now, and the marker for seeding must still be
    // there just once.
    ASSERT_EQ(db->QueryInt("SELECT COUNT(*) FROM settings WHERE key = 'catalogue-seeded'").value_or(0), 1);

    // Purchases racing from both processes never spend below zero nor sell one item twice.
    Statement prices = db->Prepare("SELECT id, price FROM cargo WHERE price > 0 ORDER BY id");
    std::vector<std::pair<int64_t, int64_t>> goods;
    while (prices.Step()) goods.push_back({prices.Int(0), prices.Int(1)});
    prices.Reset();
    ASSERT_GE(goods.size(), 3u);
    // With prices of 10 and 20 first in the list the buyer gets 30 points. The checks below hold
    // for any mix of purchases that this pays for.
    int64_t budget = goods[0].second + goods[1].second; // enough for two of them at most
    int64_t buyer = MakeAccount(*db, "13900000090", "device-P", static_cast<int>(budget));
    std::atomic<int> sold{0};
    std::vector<std::thread> threads;
    // Each thread tries every item in the same order, even ones through b and odd ones through a,
    // so that both processes compete for the same item and the same balance.
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", (i % 2 ? a : b).Port());
            for (const auto& [cargo, price] : goods) {
                auto e = Post(client, "/api_v2/store/buy",
                              {{"UserId", std::to_string(buyer)}, {"CargoId", std::to_string(cargo)}}, "device-P");
                if (Ok(e)) ++sold;
            }
        });
    }
    for (auto& t : threads) t.join();
    // A joined thread cannot be joined again, so the vector is emptied before the next round;
    // otherwise the next join loop would throw on the old entries.
    threads.clear();
    int64_t score = db->QueryInt("SELECT score FROM users WHERE id = ?", buyer).value_or(-1);
    // What was spent is worked out from the goods the buyer owns, not from the replies. With 30
    // points and items of 10 and 20 bought, score is 0 and spent is 30. An item charged twice or
    // handed over unpaid would break the sum. Free items are left out here and in the row count,
    // as they were never in the list.
    int64_t spent = db->QueryInt("SELECT COALESCE(SUM(c.price), 0) FROM user_goods g JOIN cargo c ON c.id = g.cargo_id "
                                 "WHERE g.user_id = ? AND c.price > 0",
                                 buyer)
                        .value_or(-1);
    int64_t rows = db->QueryInt("SELECT COUNT(*) FROM user_goods g JOIN cargo c ON c.id = g.cargo_id "
                                "WHERE g.user_id = ? AND c.price > 0",
                                buyer)
                       .value_or(-1);
    EXPECT_GE(score, 0);
    EXPECT_EQ(score + spent, budget);
    EXPECT_EQ(rows, sold.load());
    EXPECT_GE(sold.load(), 1);

    // One SMS code per number a minute, whichever process is asked.
    std::atomic<int> codes{0};
    // Every request names another device but the same number, so the limit must come from the
    // number alone.
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", (i % 2 ? a : b).Port());
            if (Ok(Post(client, "/api_v2/sms/send", {{"Mobile", "13900000091"}}, "device-S" + std::to_string(i))))
                ++codes;
        });
    }
    for (auto& t : threads) t.join();
    threads.clear();
    EXPECT_EQ(codes.load(), 1);

    // Five wrong passwords lock the number, however the tries are spread over the processes.
    MakeAccount(*db, "13900000092", "device-L", 0);
    std::atomic<int> failed{0}, locked{0};
    // Of twelve tries, five may be answered as wrong and the other seven must find the number
    // locked. A reply of another kind, or none, counts in neither and makes the totals fall short.
    for (int i = 0; i < 12; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", (i % 2 ? a : b).Port());
            auto e = Post(client, "/api_v2/account/login", {{"Mobile", "13900000092"}, {"Pwd", "wrong-one"}},
                          "device-W" + std::to_string(i));
            if (MsgCode(e) == Code(SysCode::LogonFailed)) ++failed;
            if (MsgCode(e) == Code(SysCode::LogonLocked)) ++locked;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failed.load(), 5);
    EXPECT_EQ(locked.load(), 7);
    // The right password from the account's own device must be refused too, which shows that the
    // lock comes before the password.
    httplib::Client client("127.0.0.1", a.Port());
    EXPECT_EQ(
        MsgCode(Post(client, "/api_v2/account/login", {{"Mobile", "13900000092"}, {"Pwd", "secret12"}}, "device-L")),
        Code(SysCode::LogonLocked));
    // Stop gives the exit code, or -1 when a signal ended the process, so 0 means the server
    // finished by itself after SIGTERM.
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_EQ(b.Stop(), 0);
}

// Two server processes on one storage (one SQLite file, or one PostgreSQL database), changed by a third.
using SharedStorageTest = ProcessesTest;
INSTANTIATE_TEST_SUITE_P(Storage, SharedStorageTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

TEST_P(SharedStorageTest, CatalogueImportedThroughAnotherProcessIsSeenOnTheNextRead)
{
    // Both servers get the same folder, so with SQLite they open one file. Without seeding the
    // catalogue starts empty, which the first reads rely on.
    std::vector<std::string> args = Args((mDir / "a").string());
    args.push_back("--no-seed");
    ServerChild a, b;
    ASSERT_TRUE(a.Start(args));
    ASSERT_TRUE(b.Start(args));
    httplib::Client clientA("127.0.0.1", a.Port()), clientB("127.0.0.1", b.Port());
    // Unwraps the JSON text in Value. No reply, or a Value that is not a string, gives a null
    // Json.
    auto songs = [](httplib::Client& client) {
        auto res = client.Get("/vq/game/course/music/list?UserId=1&Type=0&CourseId=1&CourseLevelId=1");
        if (!res) return Json();
        Json outer = Json::parse(res->body, nullptr, false);
        return outer.is_object() && outer["Value"].is_string()
                   ? Json::parse(outer["Value"].get<std::string>(), nullptr, false)
                   : Json();
    };
    // Both keep the empty catalogue first.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(songs(clientA).value("size", -1), 0);
        ASSERT_EQ(songs(clientB).value("size", -1), 0);
    }
    // The import runs as a third process on the same storage. Its arguments are quoted for the
    // shell, and std::system returns a wait status, from which WEXITSTATUS takes the exit code.
    std::string command = kServer;
    for (const auto& arg : Args((mDir / "a").string())) command += " '" + arg + "'";
    ASSERT_EQ(WEXITSTATUS(std::system((command + " admin import-demo >/dev/null 2>&1").c_str())), 0);
    auto afterA = songs(clientA), afterB = songs(clientB);
    ASSERT_EQ(afterA.value("size", -1), 3);
    for (Json* reply : {&afterA, &afterB})
        for (auto& [key, item] : reply->items())
            if (item.is_object()) item.erase("midiFileUrl"); // names each process's own port
    // Apart from the erased addresses the replies must match in full, including entries that are
    // not objects, such as size.
    EXPECT_EQ(afterA, afterB);
    EXPECT_EQ(afterA["0"].value("unlock", false), true);

    // An edit by hand in the storage reaches both as well.
    OpenStorage()->Run("UPDATE songs SET name = ? WHERE id = 101", "新的名字");
    EXPECT_EQ(songs(clientA)["0"].value("musicName", ""), "新的名字");
    EXPECT_EQ(songs(clientB)["0"].value("musicName", ""), "新的名字");
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_EQ(b.Stop(), 0);
}

// The game channel's configuration changed by an admin command reaches apps on both processes.
TEST_P(SharedStorageTest, GameConfigurationSetByAdminReachesAppsConnectedToEitherProcess)
{
    ServerChild a, b;
    std::vector<int> ports;
    for (ServerChild* process : {&a, &b}) {
        std::vector<std::string> args = Args((mDir / "a").string());
        ports.push_back(FreePort());
        args[7] = std::to_string(ports.back()); // the value of --game-port
        ASSERT_TRUE(process->Start(args));
    }
    const std::string key = ServerConfig().SocketKey;
    ChannelClient appA(ports[0], key), appB(ports[1], key);
    ASSERT_TRUE(appA.Connected() && appB.Connected());
    // Takes the configuration each app receives first, so that the next call waits for the one
    // pushed after the change. It also fixes the starting point: Heartbeat is there, Notice is
    // not.
    for (ChannelClient* app : {&appA, &appB}) {
        auto items = app->NextConfiguration();
        ASSERT_TRUE(items);
        EXPECT_EQ((*items)["Heartbeat"], std::make_pair(true, std::string("30")));
        EXPECT_FALSE(items->count("Notice"));
    }
    std::string command = kServer;
    for (const auto& arg : Args((mDir / "a").string())) command += " '" + arg + "'";
    // The rest of the command goes to the shell as it stands, so a caller must quote values
    // itself, as the Notice text below does.
    auto admin = [&](const std::string& rest) {
        return WEXITSTATUS(std::system((command + " admin game-config " + rest + " >/dev/null 2>&1").c_str()));
    };
    ASSERT_EQ(admin("set Notice --param '今晚十点维护'"), 0);
    EXPECT_NE(admin("set ServerTime --param 1"), 0); // the server's own clock
    for (ChannelClient* app : {&appA, &appB}) {
        auto items = app->NextConfiguration(); // pushed within a poll interval; the client waits up to 10 s
        ASSERT_TRUE(items);
        EXPECT_EQ((*items)["Notice"], std::make_pair(true, std::string("今晚十点维护")));
        EXPECT_TRUE(items->count("ServerTime"));
    }
    ASSERT_EQ(admin("remove Notice"), 0);
    // Heartbeat was not touched, yet must be in this configuration: removing one item must not
    // cost the apps the others.
    for (ChannelClient* app : {&appA, &appB}) {
        auto items = app->NextConfiguration();
        ASSERT_TRUE(items);
        EXPECT_FALSE(items->count("Notice"));
        EXPECT_TRUE(items->count("Heartbeat"));
    }
    EXPECT_EQ(a.Stop(), 0);
    EXPECT_EQ(b.Stop(), 0);
}

// --workers: one port, several processes; a worker killed mid-load loses no confirmed record.
using WorkersTest = ProcessesTest;
INSTANTIATE_TEST_SUITE_P(Storage, WorkersTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

TEST_P(WorkersTest, KilledWorkerLosesNoConfirmedRecordAndTheOthersAnswer)
{
    ServerChild server;
    std::vector<std::string> args = Args((mDir / "a").string());
    args.insert(args.end(), {"--workers", "2", "--threads", "8"});
    ASSERT_TRUE(server.Start(args));
    // The process ids come from the line the server prints at start. The kill below needs a real
    // one, so the test stops here if they are missing.
    ASSERT_EQ(server.Workers().size(), 2u);
    int64_t user = 0;
    {
        // The block closes this connection before the load begins.
        auto db = OpenStorage();
        user = MakeAccount(*db, "13900000093", "device-K", 0);
    }

    std::mutex mutex;
    std::set<int64_t> confirmed;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_connection_timeout(2, 0);
            for (int i = 0; i < 150; ++i) {
                // The record's time serves as its id: thread 2 at step 5 sends 2006. With 150
                // steps against a spacing of 1000, no two threads send the same value.
                int64_t seconds = 1 + t * 1000 + i; // tells the records apart
                auto e = Post(client, "/api_v2/game/recordpracticeadd",
                              {{"UserId", std::to_string(user)},
                               {"Beats", "4"},
                               {"Rhythm", "1"},
                               {"Bpm", "90"},
                               {"Time", std::to_string(seconds)},
                               {"EarlyCount", "1"},
                               {"LateCount", "1"},
                               {"RightCount", "8"},
                               {"MissCount", "0"},
                               {"Accuracy", "80"}},
                              "device-K");
                // Only a successful reply counts as confirmed. A request cut off by the kill is
                // not retried; the loop goes on with the next number.
                if (Ok(e)) {
                    std::lock_guard lock(mutex);
                    confirmed.insert(seconds);
                }
                // Fired from inside the load, by one thread at one step, so that the worker is
                // killed only once and while the other threads may still be sending.
                if (t == 0 && i == 40) kill(server.Workers()[0], SIGKILL);
            }
        });
    }
    for (auto& t : threads) t.join();
    // How many get through around the kill depends on the machine's load; what matters is that
    // none of those confirmed is lost and that new requests are answered.
    EXPECT_FALSE(confirmed.empty());
    // The other worker, and the one started in its place, answer every new connection.
    for (int i = 0; i < 20; ++i) {
        // A new client for each request forces a new connection, so the answers do not hang on one
        // that was already open.
        httplib::Client client("127.0.0.1", server.Port());
        auto e = Post(client, "/api_v2/user/package", {{"UserId", std::to_string(user)}}, "device-K");
        EXPECT_TRUE(e.Status == 200 && e.Inner.is_object() && e.Inner.contains("GoodsCount")) << i << ": " << e.Raw;
    }

    auto db = OpenStorage();
    Statement s = db->Prepare("SELECT time FROM practice_records WHERE user_id = ?");
    s.Bind(1, user);
    std::set<int64_t> stored;
    while (s.Step()) stored.insert(s.Int(0));
    s.Reset();
    // Checked in one direction only: a record may be stored although its reply was lost, so stored
    // may hold more than confirmed.
    for (int64_t seconds : confirmed)
        EXPECT_TRUE(stored.count(seconds)) << "confirmed record " << seconds << " is missing";
    EXPECT_EQ(server.Stop(), 0);
}

// PostgreSQL itself killed mid-load: a record the server confirmed was committed, and the server
// serves again once PostgreSQL is back.
using KilledPostgresTest = ProcessesTest;
INSTANTIATE_TEST_SUITE_P(Storage, KilledPostgresTest, ::testing::Values(Backend::Postgres), BackendName);

TEST_P(KilledPostgresTest, LosesNoConfirmedRecordAndTheServerServesOnAfterItsRestart)
{
    // Declared before the server, so that it is destroyed after it: if the test ends early, the
    // server is stopped while its database still exists. The schema made in SetUp is not used
    // here.
    OwnPostgres pg(mDir);
    if (!pg.Ready()) GTEST_SKIP() << "no PostgreSQL server to start a cluster of this test's own";
    ServerChild server;
    // The options are written out because Args would name the shared test cluster as the database.
    ASSERT_TRUE(server.Start({"--config", (mDir / "server.json").string(), "--data", (mDir / "k").string(), "--port",
                              "0", "--game-port", "0", "--database", pg.Url(), "--workers", "2", "--threads", "8"}));
    int64_t user = 0;
    {
        auto db = OpenDatabase(pg.Url(), 1);
        user = MakeAccount(*db, "13900000094", "device-Q", 0);
    }
    auto record = [&](httplib::Client& client, int64_t seconds) {
        return Ok(Post(client, "/api_v2/game/recordpracticeadd",
                       {{"UserId", std::to_string(user)},
                        {"Beats", "4"},
                        {"Rhythm", "1"},
                        {"Bpm", "90"},
                        {"Time", std::to_string(seconds)},
                        {"EarlyCount", "1"},
                        {"LateCount", "1"},
                        {"RightCount", "8"},
                        {"MissCount", "0"},
                        {"Accuracy", "80"}},
                       "device-Q"));
    };
    std::mutex mutex;
    std::set<int64_t> confirmed;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", server.Port());
            client.set_connection_timeout(2, 0);
            for (int i = 0; i < 120; ++i) {
                int64_t seconds = 1 + t * 1000 + i;
                if (record(client, seconds)) {
                    std::lock_guard lock(mutex);
                    confirmed.insert(seconds);
                }
                // The cluster stays down until the threads have been joined, so thread 0 sends its
                // last 59 requests without a database. They may fail, but must not be confirmed.
                if (t == 0 && i == 60) pg.Kill();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_FALSE(confirmed.empty());
    ASSERT_TRUE(pg.Start());

    // Connections lost with the old PostgreSQL leave the pools as they fail; new ones take their place.
    httplib::Client client("127.0.0.1", server.Port());
    bool servedAgain = false;
    // Stops at the first record that is accepted, after at most 100 tries. The numbers from 9000
    // lie above the highest one the threads used, 3120, and are not added to confirmed.
    for (int i = 0; i < 100 && !servedAgain; ++i) servedAgain = record(client, 9000 + i);
    EXPECT_TRUE(servedAgain);

    // A new connection to the restarted cluster, so the rows read are those that survived the
    // kill.
    auto db = OpenDatabase(pg.Url(), 1);
    Statement s = db->Prepare("SELECT time FROM practice_records WHERE user_id = ?");
    s.Bind(1, user);
    std::set<int64_t> stored;
    while (s.Step()) stored.insert(s.Int(0));
    s.Reset();
    for (int64_t seconds : confirmed)
        EXPECT_TRUE(stored.count(seconds)) << "confirmed record " << seconds << " is missing";
    EXPECT_EQ(server.Stop(), 0);
}

} // namespace
} // namespace rp::server::test
