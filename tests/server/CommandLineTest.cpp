/*
 * Runs the server program's admin commands as child processes on a test's data directory and
 * checks what they did. Some tests keep the fixture's in-process server running, so its HTTP
 * replies must show what the child process wrote. The tests that move or refuse data stop that
 * server first, then judge the dump, the report or the target database. Two shell helpers turn a
 * command line into its exit code, and a reader fetches the text a command left in a file.
 */
#include "ServerFixture.h"
#include "support/ServerProcess.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace rp::server::test {
namespace {

// Returns the exit code alone: std::system gives a wait status in which the code is packed, so a
// raw 256 becomes 1 here.
int RunCommand(const std::string& command)
{
    // The shell applies redirections from left to right, so these last ones win over any in the
    // command itself. A command that writes to a file has to go through RunShell.
    return WEXITSTATUS(std::system((command + " >/dev/null 2>&1").c_str()));
}
// Keeps what the command's own redirections say about its output.
int RunShell(const std::string& command)
{
    return WEXITSTATUS(std::system((command + " 2>/dev/null").c_str()));
}

class CommandLineTest : public ServerFixture {};

TEST_F(CommandLineTest, AdminAssignsHomeworkTheServerServes)
{
    int64_t user = Register("13900000050");
    std::string data = mDir.string();
    // The fixture's server is still running on this directory, so the work list below must pick up
    // a row another process wrote, without a restart.
    EXPECT_EQ(RunCommand(kServer + " admin homework add --data " + data + " --user " + std::to_string(user) +
                         " --beats 2 --rhythm 5 --bpm 100 --time 90 --points 7"),
              0);
    // Both refusals have to show in the exit code: an account that does not exist, and a tempo out
    // of range.
    EXPECT_NE(RunCommand(kServer + " admin homework add --data " + data + " --user 999"), 0);
    EXPECT_NE(RunCommand(kServer + " admin homework add --data " + data + " --bpm 9999"), 0);
    auto list = Post("/api_v2/game/worklist", {{"UserId", std::to_string(user)}});
    // Three is the two entries a new account sees, as the other account below shows, plus the one
    // added.
    ASSERT_EQ(list.Inner["WorkCount"], 3);
    Json last;
    // The entries are reached by position, not by key: index 2 is the third, so the added homework
    // has to come after the other two.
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

std::string ReadText(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, not an exception, so this can be used
    // inside failure messages.
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Rows an older server let in (a device identifier with a NUL byte or invalid UTF-8) cost only
// themselves on the way to PostgreSQL, which can store neither: the import names and skips them.
TEST_F(CommandLineTest, ImportSkipsAndReportsRowsTheTargetCannotStore)
{
    if (!PostgresSchema::Cluster()) GTEST_SKIP() << "no PostgreSQL test cluster (RP_TEST_POSTGRES)";
    int64_t user = Register("13900000053");
    {
        // The closing brace releases the lock, so it is gone before StopServer runs.
        auto lock = mServer->Db().Lock();
        // The first name is put together from pieces because a literal with a NUL inside would end
        // there when turned into a string. It comes to 3 + 1 + 4 = 8 bytes.
        for (std::string device :
             {std::string("nul") + '\0' + "byte", std::string("bad\xFF\xFE"), std::string("good-2")})
            mServer->Db().Run("INSERT INTO user_devices(user_id, device_id, added_at) VALUES (?, ?, 0)", user, device);
    }
    StopServer();
    std::string data = mDir.string();
    auto dump = mDir / "dump.jsonl";
    ASSERT_EQ(RunShell(kServer + " admin export --data " + data + " > " + dump.string()), 0);
    PostgresSchema schema;
    auto report = mDir / "report.txt";
    // The single quotes keep the shell from interpreting characters in the database address.
    std::string target = " --data " + data + "/pg --database '" + schema.Url() + "'";
    // Calls std::system directly because RunShell would append its own redirection of standard
    // error, and the report would stay empty.
    ASSERT_EQ(WEXITSTATUS(std::system(
                  (kServer + " admin import" + target + " " + dump.string() + " 2> " + report.string()).c_str())),
              0)
        << ReadText(report);
    std::string said = ReadText(report);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said; // two skipped rows and the summary
    EXPECT_NE(said.find("user_devices.device_id"), std::string::npos) << said;
    auto db = OpenDatabase(schema.Url(), 1);
    EXPECT_EQ(db->QueryInt("SELECT COUNT(*) FROM users WHERE id = ?", user), 1);
    // The account has four device rows in SQLite: device-A from the registration and the three
    // inserted above. Two cannot be stored, and these are the two that can.
    EXPECT_EQ(db->QueryInt(
                  "SELECT COUNT(*) FROM user_devices WHERE user_id = ? AND device_id IN ('device-A', 'good-2')", user),
              2);
    // Without the name filter the count is still two, so neither bad identifier arrived in a
    // shortened or altered form.
    EXPECT_EQ(db->QueryInt("SELECT COUNT(*) FROM user_devices WHERE user_id = ?", user), 2);
}

TEST_F(CommandLineTest, OnlyPadsTheServerKnowsBindAndTheAdminAddsThem)
{
    int64_t user = Register("13900000052");
    const std::string id = std::to_string(user), data = mDir.string();
    // Any code used to bind; one the server does not know is refused with its own code now.
    auto unknown = Post("/api_v2/user/bind", {{"UserId", id}, {"Code", "12345"}});
    EXPECT_EQ(MsgCode(unknown), Code(SysCode::PadUnknown));
    // A code with a space is malformed, which is reported differently from a well-formed code that
    // is not in the catalogue.
    EXPECT_EQ(MsgCode(Post("/api_v2/user/bind", {{"UserId", id}, {"Code", "no spaces"}})),
              Code(SysCode::PadCodeInvalid));
    // The demo catalogue knows the simulator's pad.
    EXPECT_TRUE(Ok(Post("/api_v2/user/bind", {{"UserId", id}, {"Code", "Tibu-Sim-01"}})));

    EXPECT_EQ(RunCommand(kServer + " admin pads add TIBU-0042 --data " + data), 0);
    EXPECT_EQ(RunCommand(kServer + " admin pads add TIBU-0042 --data " + data), 0) << "adding twice is harmless";
    // The escaped quotes reach the shell, so the code arrives as one argument with a space in it
    // and is refused for its content, not for a surplus argument.
    EXPECT_NE(RunCommand(kServer + " admin pads add \"bad code\" --data " + data), 0);
    const auto listed = mDir / "pads.txt";
    ASSERT_EQ(RunShell(kServer + " admin pads list --data " + data + " > " + listed.string()), 0);
    // The exact text proves three things: the pad added twice is listed once, the refused code is
    // absent, and the order is by byte value, where the 'I' of TIBU comes before the 'i' of Tibu.
    EXPECT_EQ(ReadText(listed), "TIBU-0042\nTibu-Sim-01\n");
    EXPECT_TRUE(Ok(Post("/api_v2/user/bind", {{"UserId", id}, {"Code", "TIBU-0042"}})));
    auto logon = Post("/api_v2/account/login", {{"Mobile", "13900000052"}, {"Pwd", "secret12"}});
    // The second bind replaced the first, so the login names the newer pad.
    EXPECT_EQ(logon.Inner["DeviceId"], "TIBU-0042");
}

// A school moves from SQLite to PostgreSQL: every account, hash, record and purchase comes along.
TEST_F(CommandLineTest, ExportAndImportMoveEverythingToTheOtherBackend)
{
    if (!PostgresSchema::Cluster()) GTEST_SKIP() << "no PostgreSQL test cluster (RP_TEST_POSTGRES)";
    int64_t user = Register("13900000052", "moving-pw1");
    SetPoints(user, 500);
    ASSERT_TRUE(Ok(Post("/api_v2/store/buy", {{"UserId", std::to_string(user)}, {"CargoId", "2"}})));
    ASSERT_TRUE(Ok(Post("/api_v2/game/recordpracticeadd", {{"UserId", std::to_string(user)},
                                                           {"Beats", "4"},
                                                           {"Rhythm", "1"},
                                                           {"Bpm", "90"},
                                                           {"Time", "125"},
                                                           {"EarlyCount", "1"},
                                                           {"LateCount", "2"},
                                                           {"RightCount", "30"},
                                                           {"MissCount", "0"},
                                                           {"Accuracy", "90.91"}})));
    ASSERT_TRUE(Ok(Post("/api_v2/game/recordworkadd", {{"UserId", std::to_string(user)},
                                                       {"OperationId", "1"},
                                                       {"EarlyCount", "0"},
                                                       {"LateCount", "0"},
                                                       {"RightCount", "40"},
                                                       {"MissCount", "1"},
                                                       {"Accuracy", "97.5"}})));
    // Read after the purchase and both records, since these can change the balance and 500 need
    // not hold any more. It also has to happen before the server stops.
    int points = Points(user);
    StopServer();

    std::string data = mDir.string();
    ASSERT_EQ(RunCommand(kServer + " admin game-config set Notice --param 搬家了 --data " + data), 0);
    ASSERT_EQ(RunCommand(kServer + " admin game-config set Heartbeat --param 20 --data " + data), 0);
    auto dump = mDir / "dump.jsonl";
    ASSERT_EQ(RunShell(kServer + " admin export --data " + data + " > " + dump.string()), 0);
    PostgresSchema schema;
    std::string target = " --data " + data + "/pg --database '" + schema.Url() + "'";
    ASSERT_EQ(RunShell(kServer + " admin import" + target + " " + dump.string()), 0);
    // The same rows come back out of the other backend, byte for byte.
    auto again = mDir / "again.jsonl";
    ASSERT_EQ(RunShell(kServer + " admin export" + target + " > " + again.string()), 0);
    // Comparing bytes also covers the order of the rows and the way each backend writes numbers
    // and text.
    EXPECT_EQ(ReadText(dump), ReadText(again));
    // Two missing or empty files would compare equal as well, so the dump must have some size.
    EXPECT_GT(ReadText(dump).size(), 1000u);
    // A second import into the now full target is refused and changes nothing.
    EXPECT_NE(RunShell(kServer + " admin import" + target + " " + dump.string()), 0);

    // The server on PostgreSQL knows the account, its password, points, goods and records.
    ServerConfig config;
    // The directory is the old one, but Database points at the new schema, so the answers below
    // come from the imported rows. Port 0 lets the system choose a free port, which the new client
    // asks for.
    config.DataDir = data;
    config.ContentDir = RP_SERVER_CONTENT_DIR;
    config.Port = 0;
    config.Database = schema.Url();
    auto sms = std::make_unique<CapturingSms>();
    // The plain pointer is taken before the move; from then on the server owns the object and mSms
    // is valid only as long as the server lives.
    mSms = sms.get();
    mServer = std::make_unique<ApiServer>(config, std::move(sms), PasswordHasher::Cost{1, 1024, 1});
    mServer->SetClock([this] { return mNow.load(); });
    ASSERT_TRUE(mServer->Start());
    mClient = std::make_unique<httplib::Client>("127.0.0.1", mServer->Port());
    auto logon = Post("/api_v2/account/login", {{"Mobile", "13900000052"}, {"Pwd", "moving-pw1"}}, "device-M");
    ASSERT_TRUE(Ok(logon)) << logon.Raw;
    EXPECT_EQ(logon.Inner["UserId"], user);
    EXPECT_EQ(logon.Inner["Score"], points);
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM user_goods WHERE user_id = ? AND cargo_id = 2", user), 1);
    // The game channel's items replace the target's defaults.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM game_config"), 2);
    EXPECT_EQ(mServer->Db().QueryInt("SELECT CAST(param AS INTEGER) FROM game_config WHERE code = 'Heartbeat'"), 20);
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM game_config WHERE code = 'Notice' AND param = ?", "搬家了"),
              1);
    auto records = Post("/api_v2/game/recordpractice", {{"UserId", std::to_string(user)}}, "device-M");
    // One practice and one homework result were recorded, and both count here.
    EXPECT_EQ(records.Inner["RecordCount"], 2);
    // New accounts get ids past the moved ones.
    int64_t next = Register("13900000053", "secret12", "device-N");
    // Imported rows bring their own ids, which do not advance a PostgreSQL identity column by
    // themselves. If the import left the counter alone, a new account could collide with a moved
    // one.
    EXPECT_GT(next, user);
    StopServer();
    // The schema is a local of this test while mServer belongs to the fixture, so without the
    // reset the server object would outlive the schema it uses.
    mServer.reset();
}

TEST_F(CommandLineTest, ImportRefusesABrokenDumpAndWritesNothing)
{
    StopServer();
    ::rp::test::ScratchDir target("rp-import");
    // The row for id 7 is ordinary; the one for id 8 hides SQL in a column name. A name cannot be
    // bound like a value, so it has to be refused before it reaches a statement.
    auto bad =
        target.Write("bad.jsonl", "{\"format\":\"rhythmpad-dump\",\"schema\":3}\n"
                                  "{\"table\":\"users\",\"row\":{\"id\":7,\"nickname\":\"x\",\"created_at\":0}}\n"
                                  "{\"table\":\"users\",\"row\":{\"id\":8,\"nickname = 'y'; --\":1}}\n");
    auto notDump = target.Write("plain.txt", "hello\n");
    std::string data = " --data " + target.Path().string();
    EXPECT_NE(RunShell(kServer + " admin import" + data + " " + bad.string()), 0);
    EXPECT_NE(RunShell(kServer + " admin import" + data + " " + notDump.string()), 0);
    auto db = OpenDatabase(target.Path().string() + "/rhythmpad.sqlite", 1);
    // Zero means that row 7, read before the bad line, was not kept either. The -1 tells a query
    // without a result from an empty table.
    EXPECT_EQ(db->QueryInt("SELECT COUNT(*) FROM users").value_or(-1), 0);
}

TEST(ServerProgramTest, StartsPrintsItsAddressesAndStopsOnTerm)
{
    ::rp::test::LoopbackServer server({"--no-seed"});
    ASSERT_NE(server.Port(), 0) << server.Errors();
    // A result of 0 from rfind with position 0 means the output starts with this text.
    EXPECT_EQ(server.Output().rfind("web API:", 0), 0u) << server.Output();
    httplib::Client client("127.0.0.1", server.Port());
    auto res = client.Get("/vq/game/course/level/list?userId=1");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The reply carries its value as JSON text inside JSON, so the inner quotes are escaped and
    // the body reads size\":0.
    EXPECT_NE(res->body.find("\"size\\\":0"), std::string::npos) << res->body; // nothing seeded
    EXPECT_EQ(server.Stop(), 0);
    EXPECT_TRUE(std::filesystem::exists(server.DataDir() / "rhythmpad.sqlite"));
}

} // namespace
} // namespace rp::server::test
