/*
 * Shares a bounded set of connections among threads and runs transactions on them, whatever
 * backend Connect() opens. A DbLease notes the thread's connection in a thread-local list, so
 * nested calls on one database reach the same connection and thus the same open transaction.
 * Prepare, Exec and the like lease for themselves, while RunTransaction keeps its lease across
 * retries. When the last lease on a pooled connection ends, Give cleans the connection up and
 * wakes a waiting thread.
 */
#include "server/Database.h"

#include "server/Migrations.h"
#include "server/ServerFiles.h"

#include <chrono>
#include <random>
#include <thread>

namespace rp::server {

namespace {

// A conflicting transaction is run again until this much time has passed since its first try (and
// at least kMinTransactionAttempts times): colliding writers finish within a few of their commits,
// which a slow disk makes long, so a count alone would give up on a slow disk.
constexpr auto kRetryBudget = std::chrono::seconds(20);
constexpr int kMinTransactionAttempts = 10;

// The connection each thread holds of each database, and how many leases share it.
struct Binding {
    const Database* Db;
    Connection* Conn;
    int Depth;
    bool Pooled;
};
thread_local std::vector<Binding> tBindings;

// Exponential backoff with full jitter: colliding writers spread out more with each collision, so
// one of them gets through and the rest follow.
void PauseBeforeRetry(int attempt)
{
    thread_local std::minstd_rand random{std::random_device{}()};
    // The ceiling is 500 on attempt 1 and 64000 on attempt 8; from attempt 9 the cap of 100000
    // holds. The shift stops at 10 so that many attempts cannot overflow it.
    int64_t ceiling = std::min<int64_t>(int64_t{250} << std::min(attempt, 10), 100000); // microseconds
    std::this_thread::sleep_for(std::chrono::microseconds(1 + random() % ceiling));
}

} // namespace

DbLease::DbLease(Database& db) : mDb(&db)
{
    for (Binding& b : tBindings) {
        if (b.Db == &db) {
            // Taking another connection here would leave the thread's transaction and, with a pool
            // of one, wait for ever on the connection it already holds.
            ++b.Depth;
            mConnection = b.Conn;
            return;
        }
    }
    mConnection = db.Acquire();
    tBindings.push_back({&db, mConnection, 1, true});
}

DbLease::DbLease(Database& db, Connection& own) : mDb(&db), mConnection(&own)
{
    // Not pooled, so Release() only drops the binding; the caller must keep the connection alive
    // until then.
    tBindings.push_back({&db, &own, 1, false});
}

Connection* DbLease::Current(const Database& db)
{
    for (const Binding& b : tBindings)
        if (b.Db == &db) return b.Conn;
    return nullptr;
}

DbLease& DbLease::operator=(DbLease&& other) noexcept
{
    if (this != &other) {
        Release();
        mDb = other.mDb;
        mConnection = other.mConnection;
        // The depth stays as it was, since the lease only changed hands; without this, other's
        // destructor would count it down again.
        other.mDb = nullptr;
    }
    return *this;
}

// Must run on the thread that took the lease, because the list searched is that thread's own.
void DbLease::Release()
{
    if (!mDb) return;
    for (auto it = tBindings.begin(); it != tBindings.end(); ++it) {
        if (it->Db != mDb) continue;
        if (--it->Depth == 0) {
            Connection* connection = it->Conn;
            bool pooled = it->Pooled;
            tBindings.erase(it);
            if (pooled) mDb->Give(connection);
        }
        break;
    }
    mDb = nullptr;
}

Database::~Database()
{
    ClosePool();
}

void Database::ClosePool()
{
    std::lock_guard lock(mPoolMutex);
    // Leased connections stay counted, as they are still open.
    mOpen -= mIdle.size();
    mIdle.clear();
}

Connection* Database::Acquire()
{
    std::unique_lock lock(mPoolMutex);
    mPoolFree.wait(lock, [&] { return !mIdle.empty() || mOpen < mPoolSize; });
    if (!mIdle.empty()) {
        Connection* connection = mIdle.back().release();
        mIdle.pop_back();
        return connection;
    }
    // The place is counted before the lock is dropped, so that threads connecting at the same time
    // cannot exceed mPoolSize; a failed Connect() gives it back.
    ++mOpen;
    lock.unlock();
    try {
        return Connect().release();
    } catch (...) {
        lock.lock();
        --mOpen;
        mPoolFree.notify_one();
        throw;
    }
}

void Database::Give(Connection* connection)
{
    std::unique_ptr<Connection> owned(connection);
    owned->DropQueued();
    if (owned->InTransaction) {
        // A lease ended inside a transaction only when an exception skipped its end.
        owned->InTransaction = false;
        // Give runs from a lease's destructor, where an escaping exception would end the process.
        try {
            owned->Rollback();
        } catch (...) {}
    }
    std::lock_guard lock(mPoolMutex);
    // Asked after the rollback, so that a connection found broken there is closed instead of
    // pooled.
    if (owned->Broken()) {
        --mOpen;
        owned.reset();
    } else {
        mIdle.push_back(std::move(owned));
    }
    mPoolFree.notify_one();
}

Statement Database::Prepare(std::string_view sql)
{
    DbLease lease(*this);
    auto backend = lease->Prepare(sql);
    // The statement takes the lease along, which keeps its connection bound to the thread while it
    // lives.
    return Statement(std::move(backend), std::move(lease));
}

void Database::Exec(std::string_view sql)
{
    DbLease(*this)->Exec(sql);
}
// Without an outer lease this may ask another connection than the one that inserted; hold Lock()
// or a transaction around both.
int64_t Database::LastInsertId()
{
    return DbLease(*this)->LastInsertId();
}
int Database::Changes()
{
    return DbLease(*this)->Changes();
}

void Database::Transaction(const std::function<void()>& fn)
{
    // Joining sets no savepoint: an exception that leaves the outer call as well undoes the work
    // of both.
    if (Connection* current = DbLease::Current(*this); current && current->InTransaction) {
        fn();
        return;
    }
    RunTransaction(fn);
}

void Database::RunTransaction(const std::function<void()>& fn)
{
    DbLease lease(*this);
    const auto deadline = std::chrono::steady_clock::now() + kRetryBudget;
    for (int attempt = 1;; ++attempt) {
        lease->Begin();
        lease->InTransaction = true;
        try {
            fn();
            // Inside the try because a conflict, or a queued statement's failure, may show only at
            // commit.
            lease->Commit();
            lease->InTransaction = false;
            return;
        } catch (const DatabaseError& e) {
            lease->InTransaction = false;
            try {
                lease->Rollback();
            } catch (...) {}
            // Both limits must be passed: attempt 3 after 25 seconds is run again, attempt 10
            // after 21 seconds is not.
            if (!e.Retry() || (attempt >= kMinTransactionAttempts && std::chrono::steady_clock::now() > deadline))
                throw;
        } catch (...) {
            lease->InTransaction = false;
            try {
                lease->Rollback();
            } catch (...) {}
            throw;
        }
        PauseBeforeRetry(attempt);
    }
}

int Database::SchemaVersion()
{
    DbLease lease(*this);
    Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at BIGINT NOT NULL)");
    // MAX over an empty table is NULL, which QueryInt returns as none, so a new database has
    // version 0.
    return static_cast<int>(QueryInt("SELECT MAX(version) FROM schema_migrations").value_or(0));
}

void Database::Migrate()
{
    const std::vector<std::string> steps = MigrationSteps(Kind());
    Transaction([&] {
        LockSchema();
        int current = SchemaVersion();
        // A step's position is its version: with 3 recorded and 5 steps, steps[3] and steps[4] run
        // as versions 4 and 5. New steps therefore go at the end.
        for (int version = current + 1; version <= static_cast<int>(steps.size()); ++version) {
            Exec(steps[version - 1]);
            Run("INSERT INTO schema_migrations(version, applied_at) VALUES (?, ?)", version, NowSeconds());
        }
    });
}

bool IsPostgresUrl(std::string_view url)
{
    return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

} // namespace rp::server
