// The storage under concurrent callers, on both backends.
#include "ServerFixture.h"

#include "server/Migrations.h"
#include "server/PostgresDatabase.h"

#include <mutex>
#include <thread>

namespace rp::server::test {
namespace {

// Runs each test on a fresh, migrated database, once with SQLite in a scratch directory and once
// with PostgreSQL in a schema of its own.
class DatabaseTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (GetParam() == Backend::Postgres) {
            // A skip in SetUp also keeps the test body from running, so no test meets the empty
            // mDb this leaves.
            if (!PostgresSchema::Cluster()) GTEST_SKIP() << "no PostgreSQL test cluster (RP_TEST_POSTGRES)";
            mSchema = std::make_unique<PostgresSchema>();
        }
        // mSchema is set for PostgreSQL only, so its presence decides between the schema's address
        // and a file path.
        mDb = OpenDatabase(mSchema ? mSchema->Url() : (mScratch / "db.sqlite").string(), 8);
        mDb->Migrate();
    }
    ::rp::test::ScratchDir mScratch{"rp-db"};
    // Members are destroyed in reverse order, so mDb has to stay last: it closes before the schema
    // and the scratch directory it works on go away.
    std::unique_ptr<PostgresSchema> mSchema;
    std::unique_ptr<Database> mDb;
};
INSTANTIATE_TEST_SUITE_P(Storage, DatabaseTest, ::testing::Values(Backend::Sqlite, Backend::Postgres), BackendName);

TEST_P(DatabaseTest, ConcurrentTransactionsLoseNoUpdateAndAFailureUndoesOnlyItsOwn)
{
    mDb->Run("INSERT INTO settings(key, value) VALUES ('counter', '0')");
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    // Eight threads make 25 transactions each, 200 in all. Each thread gives up the five where i
    // is 4, 9, 14, 19 or 24, so 40 are refused and 160 stay.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                try {
                    // The body may run more than once after a conflict, so it changes nothing
                    // outside the database. The count of refusals is kept in the handler, after
                    // the transaction has ended.
                    mDb->Transaction([&] {
                        // The read sits in a lambda of its own so that its Statement is gone
                        // before the update of the same row begins.
                        int64_t value = std::stoll([&] {
                            Statement s = mDb->Prepare("SELECT value FROM settings WHERE key = 'counter'");
                            return s.Step() ? s.Text(0) : std::string("0");
                        }());
                        mDb->Run("UPDATE settings SET value = ? WHERE key = 'counter'", std::to_string(value + 1));
                        mDb->Run("INSERT INTO contacts(type, contact) VALUES (?, ?)", t, std::to_string(i));
                        // Thrown after both writes, so there is something to undo in either table.
                        if (i % 5 == 4) throw std::runtime_error("refused"); // undone, the others stay
                    });
                } catch (const DatabaseError& e) {
                    // Conflicts are run again until they pass, however slow the disk makes each commit.
                    std::lock_guard lock(failuresMutex);
                    // Collected here and judged after the join. An exception that left the
                    // thread's function would end the whole program.
                    failures.push_back(e.what());
                } catch (const std::runtime_error& e) {
                    if (std::string(e.what()) == "refused") ++refused;
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.size() << " transactions failed, the first: " << failures.front();
    EXPECT_EQ(refused.load(), 8 * 5);
    auto counter = [&] {
        Statement s = mDb->Prepare("SELECT value FROM settings WHERE key = 'counter'");
        return s.Step() ? s.Text(0) : std::string();
    }();
    // A lost update would leave less than 160, a refused transaction that was not undone would
    // leave more.
    EXPECT_EQ(counter, std::to_string(8 * 20));
    EXPECT_EQ(mDb->QueryInt("SELECT COUNT(*) FROM contacts"), 8 * 20);
    // A transaction inside a transaction is part of it.
    EXPECT_THROW(mDb->Transaction([&] {
        // The inner call returns normally before the outer one throws, so its row would survive if
        // the inner call had committed by itself.
        mDb->Transaction([&] { mDb->Run("INSERT INTO contacts(type, contact) VALUES (9, 'inner')"); });
        throw std::runtime_error("outer fails");
    }),
                 std::runtime_error);
    EXPECT_EQ(mDb->QueryInt("SELECT COUNT(*) FROM contacts WHERE type = 9"), 0);
}

TEST_P(DatabaseTest, AFailedCheckUndoesWhatWasSentWithIt)
{
    mDb->Run("INSERT INTO settings(key, value) VALUES ('present', '1')");
    const char* check = "SELECT 1 FROM settings WHERE key = ?";
    // Held to the end of the test, so the checks and the statements that follow them run under one
    // lock.
    auto lock = mDb->Lock();
    auto contacts = [&] { return mDb->QueryInt("SELECT COUNT(*) FROM contacts").value_or(-1); };
    // Inside a transaction, and for a statement on its own.
    EXPECT_THROW(
        {
            mDb->Require(check, "absent");
            mDb->Transaction([&] { mDb->Run("INSERT INTO contacts(type, contact) VALUES (1, 'a')"); });
        },
        CheckFailed);
    EXPECT_THROW(
        {
            mDb->Require(check, "absent");
            mDb->Run("INSERT INTO contacts(type, contact) VALUES (2, 'b')");
        },
        CheckFailed);
    // With no statement behind the check, Settle is what has to bring its failure to light.
    EXPECT_THROW(
        {
            mDb->Require(check, "absent");
            mDb->Settle();
        },
        CheckFailed);
    // Neither row 'a' nor row 'b' got in, although both inserts are valid by themselves.
    EXPECT_EQ(contacts(), 0);
    // A check that holds lets them through; a value queued in the transaction is read after it.
    mDb->Require(check, "present");
    // Declared outside the transaction because its value is fetched only after the transaction has
    // ended.
    Database::QueuedInt count;
    mDb->Transaction([&] {
        mDb->Run("INSERT INTO contacts(type, contact) VALUES (3, 'c')");
        count = mDb->QueueInt("SELECT COUNT(*) FROM contacts");
    });
    // The count was queued after the insert of 'c' and sees it, the only row so far.
    EXPECT_EQ(count.Get(), 1);
    mDb->Settle();
    // A statement sent later still fails its transaction, which leaves nothing behind.
    EXPECT_THROW(mDb->Transaction([&] {
        mDb->Run("INSERT INTO contacts(type, contact) VALUES (4, 'd')");
        mDb->Run("INSERT INTO settings(key, value) VALUES ('present', '2')"); // a duplicate key
    }),
                 DatabaseError);
    // Still only 'c': the valid insert of 'd' went down with the duplicate key after it.
    EXPECT_EQ(contacts(), 1);
    // The connection serves on after every failure.
    EXPECT_EQ(mDb->QueryInt("SELECT value FROM settings WHERE key = 'present'"), 1);
}

TEST_P(DatabaseTest, ATransactionOfManyStatementsKeepsThemAllInOrder)
{
    // More statements than one pipeline takes: they go in several, and a read sees those before it.
    mDb->Transaction([&] {
        for (int i = 0; i < 700; ++i) {
            mDb->Run("INSERT INTO contacts(type, contact) VALUES (?, ?)", i, std::to_string(i));
            // The rows 0 to 400 make 401, so the read must wait for the inserts sent so far and
            // count none that come later.
            if (i == 400) EXPECT_EQ(mDb->QueryInt("SELECT COUNT(*) FROM contacts"), 401);
        }
        mDb->Run("UPDATE contacts SET contact = 'last' WHERE type = 699");
        // Has to follow the UPDATE directly, as it reports on the latest statement. One row
        // matches, and only if the last insert arrived before it.
        EXPECT_EQ(mDb->Changes(), 1);
    });
    EXPECT_EQ(mDb->QueryInt("SELECT COUNT(*) FROM contacts"), 700);
    EXPECT_EQ(mDb->QueryInt("SELECT type FROM contacts WHERE contact = 'last'"), 699);
}

TEST_P(DatabaseTest, SchemaIsTheSameInBothDialectsAndMigratesOnce)
{
    // SetUp has migrated already, so this second run must find nothing to do. A step applied again
    // would fail or add a row to schema_migrations.
    mDb->Migrate();
    // The steps are counted in the SQLite dialect on both backends, which ties PostgreSQL to the
    // same number.
    EXPECT_EQ(mDb->SchemaVersion(), static_cast<int>(MigrationSteps(Database::Dialect::Sqlite).size()));
    EXPECT_EQ(mDb->QueryInt("SELECT COUNT(*) FROM schema_migrations"), mDb->SchemaVersion());
    // Values are bound, never spliced: quotes and marks inside text stay text.
    std::string text = "it's a ? and a $1 -- ";
    mDb->Run("INSERT INTO settings(key, value) VALUES (?, ?)", "k'?", text);
    Statement s = mDb->Prepare("SELECT value FROM settings WHERE key = ?");
    // Parameters are counted from 1, result columns from 0.
    s.Bind(1, "k'?");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.Text(0), text);
}

TEST(PostgresDialectTest, PlaceholdersAndTypes)
{
    // Of the five marks three are placeholders; those inside single or double quotes stay, and
    // they do not use up a number.
    EXPECT_EQ(NumberPlaceholders("SELECT ? FROM t WHERE a = '?' AND b = ? AND \"c?\" = ?"),
              "SELECT $1 FROM t WHERE a = '?' AND b = $2 AND \"c?\" = $3");
    // PostgreSQL's INTEGER has 32 bits and its REAL four bytes, while SQLite stores up to 64 bits
    // and eight bytes, hence the wider types. BY DEFAULT lets a row bring its own id, which an
    // import needs.
    EXPECT_EQ(ToPostgres("id INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER NOT NULL, r REAL, t TEXT"),
              "id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, n BIGINT NOT NULL, r DOUBLE PRECISION, t TEXT");
}

} // namespace
} // namespace rp::server::test
