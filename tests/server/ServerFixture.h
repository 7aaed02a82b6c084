/*
 * Runs a real API server inside the test process and talks to it over HTTP, on SQLite or in a
 * PostgreSQL schema of its own. SetUp picks the storage, then starts a seeded server and a client;
 * Post and Get carry a request out and bring the reply back as an Envelope. Test and server share
 * a clock the test moves, the SMS codes kept in memory and the database, which tests also read and
 * write directly. The schema has to exist before the server starts and to outlive it, and the kept
 * codes can be read only while the server lives.
 */
#pragma once

#include "server/ApiServer.h"
#include "server/CatalogueSeeder.h"
#include "server/Crypto.h"
#include "server/FormBody.h"
#include "server/ServerLog.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace rp::server::test {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The built server program, for the tests that run it as a child process.
inline const std::string kServer = std::string(RP_BIN_DIR) + "/tools/server/rhythmpad-server";

enum class Backend { Sqlite, Postgres };

// Ends the name of each instantiated test, as in Storage/StoreTest.PurchaseRules/Postgres;
// googletest accepts only letters, digits and underscores here.
inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::Postgres ? "Postgres" : "Sqlite";
}

// A schema of its own in the throw-away cluster that ./dev.sh test starts (RP_TEST_POSTGRES), dropped at the end.
class PostgresSchema {
public:
    // Null when the variable is unset. The other members build strings from it, so check it before
    // making a PostgresSchema, as SetUp does.
    static const char* Cluster() { return std::getenv("RP_TEST_POSTGRES"); }

    PostgresSchema()
    {
        // The leading letter makes this a valid unquoted SQL name; process id and random part keep
        // parallel and successive tests apart.
        mName = "t" + std::to_string(::getpid()) + "_" + RandomHex(4);
        OpenDatabase(Cluster(), 1)->Exec("CREATE SCHEMA " + mName);
    }
    ~PostgresSchema()
    {
        // An exception leaving a destructor would end the whole test program, so a failed drop
        // just leaves the schema behind.
        try {
            OpenDatabase(Cluster(), 1)->Exec("DROP SCHEMA " + mName + " CASCADE");
        } catch (const std::exception&) {}
    }
    // Appends with "&", so the cluster's URL must already have a query part. %3D is an encoded
    // "=", which makes the option -csearch_path=<name>; unqualified table names then resolve
    // inside this schema.
    std::string Url() const { return std::string(Cluster()) + "&options=-csearch_path%3D" + mName; }

private:
    std::string mName;
};

// Keeps the codes instead of sending them.
class CapturingSms : public SmsSender {
public:
    // Runs on a server thread while the test may be reading, hence the lock. A newer code replaces
    // the older one for the same number.
    bool Send(const std::string& mobile, const std::string& code) override
    {
        std::lock_guard lock(mMutex);
        mCodes[mobile] = code;
        return true;
    }
    std::string Last(const std::string& mobile)
    {
        std::lock_guard lock(mMutex);
        // A number that was sent nothing yields an empty string.
        return mCodes[mobile];
    }

private:
    std::mutex mMutex;
    std::map<std::string, std::string> mCodes;
};

// A reply taken apart. Status stays 0 when no reply came at all.
struct Envelope {
    bool HasError = false;
    int ErrorCode = 0;
    // Not an object when the reply is an error, has no Value or holds broken JSON there; Ok and
    // MsgCode rely on that.
    Json Inner;
    int Status = 0;
    std::string Raw;
};

// A real server on 127.0.0.1 with a free port, a fresh data folder and a clock the test moves.
class ServerFixture : public ::testing::Test {
protected:
    // The storage the server runs on; suites that run on both override it with their parameter.
    virtual Backend Storage() const { return Backend::Sqlite; }

    void SetUp() override
    {
        ServerLog::SetQuiet(true);
        // GTEST_SKIP returns from here before any server exists, so an override must check
        // IsSkipped() before it touches mServer.
        if (Storage() == Backend::Postgres) {
            if (!PostgresSchema::Cluster())
                GTEST_SKIP() << "no PostgreSQL test cluster (RP_TEST_POSTGRES); ./dev.sh test starts one";
            mSchema = std::make_unique<PostgresSchema>();
        }
        StartServer(true);
    }

    void TearDown() override
    {
        // The server goes first, since it still works in the schema. After a skipped test both
        // steps do nothing.
        StopServer();
        mSchema.reset();
    }

    // Called after the defaults are filled in and before the server is built, so an override has
    // the last word, also on a restart.
    virtual void Configure(ServerConfig&) {}

    // After StopServer this brings up a new server on the same folder, schema and clock; pass
    // false to leave the data as it is.
    void StartServer(bool seed)
    {
        ServerConfig config;
        config.DataDir = mDir.string();
        config.ContentDir = RP_SERVER_CONTENT_DIR;
        // Port 0 lets the system choose a free port; the client asks the server for it below.
        config.Port = 0;
        config.Threads = 8;
        config.Database = mSchema ? mSchema->Url() : "";
        config.DbConnections = 4;
        config.RenderSongAudio = false; // one test renders; the others need no audio
        Configure(config);
        auto sms = std::make_unique<CapturingSms>();
        // Taken before the move, because the unique_ptr is empty afterwards.
        mSms = sms.get();
        // A cheap hash cost keeps the tests quick; the production cost is the default.
        mServer = std::make_unique<ApiServer>(config, std::move(sms), PasswordHasher::Cost{1, 1024, 1});
        mServer->SetClock([this] { return mNow.load(); });
        if (seed) {
            std::string error;
            ASSERT_TRUE(CatalogueSeeder(mServer->Db(), mServer->Config()).SeedIfEmpty(error)) << error;
        }
        ASSERT_TRUE(mServer->Start());
        mClient = std::make_unique<httplib::Client>("127.0.0.1", mServer->Port());
        mClient->set_read_timeout(30, 0);
    }

    void StopServer()
    {
        mClient.reset();
        mServer.reset();
    }

    // Keeps order and duplicates: {a,1},{b,2} becomes a=1&b=2.
    static std::string Body(const Fields& fields)
    {
        std::string body;
        for (const auto& [name, value] : fields) {
            if (!body.empty()) body += '&';
            body += FormBody::Encode(name) + "=" + FormBody::Encode(value);
        }
        return body;
    }

    // The four common fields the app appends to every POST.
    Fields Signed(Fields fields, const std::string& device, int64_t stamp) const
    {
        std::string t = std::to_string(stamp);
        fields.push_back({"deviceIdentifier", device});
        fields.push_back({"deviceModel", "test-phone"});
        // Signs the stamp, a comma and the device, for example "1800000000,device-A".
        fields.push_back({"sign", Md5Upper(t + "," + device)});
        fields.push_back({"t", t});
        return fields;
    }

    static Envelope Read(const httplib::Result& res)
    {
        Envelope e;
        if (!res) return e;
        e.Status = res->status;
        e.Raw = res->body;
        // With exceptions off, a body that is not JSON comes back as a discarded value and fails
        // the object test below.
        Json outer = Json::parse(res->body, nullptr, false);
        if (!outer.is_object()) return e;
        e.HasError = outer.value("HasError", false);
        e.ErrorCode = outer.value("ErrorCode", 0);
        // Value is a string that itself contains JSON, so it is parsed a second time.
        if (!e.HasError && outer.contains("Value") && outer["Value"].is_string())
            e.Inner = Json::parse(outer["Value"].get<std::string>(), nullptr, false);
        return e;
    }

    Envelope PostRaw(const std::string& path, const std::string& body)
    {
        return Read(mClient->Post(path.c_str(), body, "application/x-www-form-urlencoded;charset=utf-8"));
    }

    Envelope Post(const std::string& path, const Fields& fields, const std::string& device = "device-A")
    {
        return PostRaw(path, Body(Signed(fields, device, mNow)));
    }

    Envelope Get(const std::string& pathAndQuery) { return Read(mClient->Get(pathAndQuery.c_str())); }

    static bool Ok(const Envelope& e)
    {
        // A refusal by a business rule can arrive with HasError false, so success also needs
        // IsSuccess, which is the string "1".
        return !e.HasError && e.Inner.is_object() && e.Inner.value("IsSuccess", "") == "1";
    }
    static int MsgCode(const Envelope& e) { return e.Inner.is_object() ? e.Inner.value("MsgCode", -1) : -1; }

    // Registers an account through the SMS flow and returns its id.
    int64_t Register(const std::string& mobile, const std::string& pwd = "secret12",
                     const std::string& device = "device-A", const std::string& nick = "小鼓手")
    {
        auto sms = Post("/api_v2/sms/send", {{"Mobile", mobile}}, device);
        EXPECT_TRUE(Ok(sms)) << sms.Raw;
        auto reg = Post(
            "/api_v2/account/reg",
            {{"ChannelId", "1"}, {"Mobile", mobile}, {"Pwd", pwd}, {"NickName", nick}, {"SmsCode", mSms->Last(mobile)}},
            device);
        EXPECT_TRUE(Ok(reg)) << reg.Raw;
        mNow += 61; // the next code for another number or device may follow
        return reg.Inner.value("UserId", int64_t{0});
    }

    void SetPoints(int64_t user, int points)
    {
        auto lock = mServer->Db().Lock();
        mServer->Db().Run("UPDATE users SET score = ? WHERE id = ?", points, user);
    }

    int Points(int64_t user)
    {
        auto lock = mServer->Db().Lock();
        // An unknown user gives -1, which cannot be mistaken for an empty balance.
        return static_cast<int>(mServer->Db().QueryInt("SELECT score FROM users WHERE id = ?", user).value_or(-1));
    }

    ::rp::test::ScratchDir mScratch{"rp-server"};
    // Initialised from mScratch, so it must stay declared after it.
    const std::filesystem::path mDir = mScratch.Path();
    std::unique_ptr<PostgresSchema> mSchema;
    // In January 2027 as Unix seconds. Atomic, because server threads read it while the test moves
    // it.
    std::atomic<int64_t> mNow{1800000000};
    CapturingSms* mSms = nullptr;
    std::unique_ptr<ApiServer> mServer;
    std::unique_ptr<httplib::Client> mClient;
};

// A suite whose every test runs once on SQLite and once on PostgreSQL.
template<class Base = ServerFixture>
class BothBackends : public Base, public ::testing::WithParamInterface<Backend> {
protected:
    // SetUp asks through the virtual call, so one test body serves both storages.
    Backend Storage() const override { return this->GetParam(); }
};

#define RP_ON_BOTH_BACKENDS(Suite)                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Storage, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName)

} // namespace rp::server::test
