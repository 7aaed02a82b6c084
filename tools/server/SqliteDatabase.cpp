#include "server/SqliteDatabase.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <unordered_map>
#include <vector>

namespace rp::server {

namespace {

bool IsBusy(int rc)
{
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

// Done and row are successes too. Busy or locked errors are marked as worth a retry, which
// RunTransaction relies on.
void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db), IsBusy(rc));
}

// Waits a little and a little longer for a file another process holds, for five seconds in all;
// SQLite's own handler sleeps up to 100 ms a time, far longer than a commit takes.
int ShortBusyWait(void*, int count)
{
    constexpr int kMaxMicroseconds = 2000;
    constexpr int kGiveUpAfter = 2500 + 7; // about five seconds of the longest wait
    if (count >= kGiveUpAfter) return 0;
    int wait = count < 7 ? 20 << count : kMaxMicroseconds;
    std::this_thread::sleep_for(std::chrono::microseconds(std::min(wait, kMaxMicroseconds)));
    return 1;
}

class SqliteConnection;

class SqliteStatement : public StatementBackend {
public:
    SqliteStatement(SqliteConnection& owner, std::string_view sql);
    ~SqliteStatement() override;

    void Bind(int index, int64_t value) override { Check(mDb, sqlite3_bind_int64(mStmt, index, value), "bind"); }
    void Bind(int index, double value) override { Check(mDb, sqlite3_bind_double(mStmt, index, value), "bind"); }
    void Bind(int index, std::string_view value) override
    {
        Check(mDb, sqlite3_bind_text(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
              "bind");
    }
    void BindNull(int index) override { Check(mDb, sqlite3_bind_null(mStmt, index), "bind"); }

    bool Step() override;
    void Reset() override
    {
        // The reset ends a write that is still open, so it must come before the mutex is released.
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
        ReleaseWriter();
    }

    int64_t Int(int column) const override { return sqlite3_column_int64(mStmt, column); }
    double Real(int column) const override { return sqlite3_column_double(mStmt, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(mStmt, column) == SQLITE_NULL; }
    std::string Text(int column) const override
    {
        // The text is fetched before its length because the call may convert the value. Using the
        // length keeps embedded zero bytes.
        const unsigned char* text = sqlite3_column_text(mStmt, column);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(mStmt, column));
    }

    int Columns() const override { return sqlite3_column_count(mStmt); }
    std::string ColumnName(int column) const override
    {
        const char* name = sqlite3_column_name(mStmt, column);
        return name ? name : "";
    }
    ValueKind Kind(int column) const override
    {
        switch (sqlite3_column_type(mStmt, column)) {
            case SQLITE_INTEGER:
                return ValueKind::Int;
            case SQLITE_FLOAT:
                return ValueKind::Real;
            case SQLITE_NULL:
                return ValueKind::Null;
            default:
                return ValueKind::Text;
        }
    }

private:
    void ReleaseWriter();

    SqliteConnection& mOwner;
    sqlite3* mDb;
    std::string mSql;
    sqlite3_stmt* mStmt = nullptr;
    // True while this statement itself holds the writer mutex, so that it is unlocked exactly
    // once.
    bool mHoldsWriter = false;
};

class SqliteConnection : public Connection {
public:
    SqliteConnection(const std::string& path, SqliteDatabase::WriterTurn& writer) : mWriter(writer)
    {
        // SQLite makes its write-ahead log and shared-memory files with the database file's mode.
        // Only a file that did not exist is made here: closing another descriptor of an open
        // database would drop the locks SQLite holds on it in this process.
        if (path.rfind(':', 0) != 0)
            if (int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); made >= 0) ::close(made);
        int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) {
            std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
            sqlite3_close(mDb);
            mDb = nullptr;
            throw DatabaseError("cannot open " + path + ": " + message);
        }
        sqlite3_busy_handler(mDb, ShortBusyWait, nullptr);
        Exec("PRAGMA journal_mode=WAL");
        Exec("PRAGMA synchronous=FULL"); // a commit is on disk before its caller hears of it
        Exec("PRAGMA foreign_keys=ON");
        Exec("PRAGMA wal_autocheckpoint=0");
    }

    ~SqliteConnection() override
    {
        // sqlite3_close refuses to close a connection with unfinalized statements, so the cache
        // goes first.
        for (auto& [sql, statements] : mCache)
            for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
        sqlite3_close(mDb);
    }

    std::unique_ptr<StatementBackend> Prepare(std::string_view sql) override
    {
        return std::make_unique<SqliteStatement>(*this, sql);
    }

    void Exec(std::string_view sql) override
    {
        std::string text(sql);
        char* error = nullptr;
        int rc = sqlite3_exec(mDb, text.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK) {
            std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw DatabaseError(message, IsBusy(rc));
        }
    }

    int64_t LastInsertId() override { return sqlite3_last_insert_rowid(mDb); }
    int Changes() override { return sqlite3_changes(mDb); }

    // The mutex comes before the file lock, so threads of this process wait without polling.
    // IMMEDIATE takes the write lock at the start, not at the first write, where a transaction
    // that has already read could fail.
    void Begin() override
    {
        mWriter.lock();
        mHoldsWriter = true;
        try {
            Exec("BEGIN IMMEDIATE");
        } catch (...) {
            UnlockWriter();
            throw;
        }
    }
    // If COMMIT throws, the mutex stays held; the caller must then call Rollback, as RunBatch
    // does.
    void Commit() override
    {
        Exec("COMMIT");
        UnlockWriter();
    }
    void Rollback() override
    {
        // The result is ignored because SQLite may have ended the transaction by itself; the mutex
        // must be freed either way.
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        UnlockWriter();
    }

    // Makes what this connection committed durable: the write-ahead log to disk.
    void SyncLog()
    {
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(mDb, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) != SQLITE_OK || !log ||
            !log->pMethods)
            throw DatabaseError("no write-ahead log to sync");
        if (int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL); rc != SQLITE_OK)
            throw DatabaseError("cannot sync the write-ahead log (error " + std::to_string(rc) + ")");
    }

    sqlite3* Handle() const { return mDb; }
    SqliteDatabase::WriterTurn& Writer() { return mWriter; }

    // Removes the handle from the cache, so two live statements with the same SQL get separate
    // cursors and bindings.
    sqlite3_stmt* Take(const std::string& sql)
    {
        auto it = mCache.find(sql);
        if (it != mCache.end() && !it->second.empty()) {
            sqlite3_stmt* stmt = it->second.back();
            it->second.pop_back();
            return stmt;
        }
        sqlite3_stmt* stmt = nullptr;
        Check(mDb, sqlite3_prepare_v2(mDb, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr), "prepare");
        return stmt;
    }

    void GiveBack(const std::string& sql, sqlite3_stmt* stmt)
    {
        if (!stmt) return;
        // Cleared here so the next borrower starts without old bindings or an open read.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        auto& free = mCache[sql];
        // Keeps at most four idle handles per SQL text; a fifth is finalized.
        if (free.size() < 4) {
            free.push_back(stmt);
            return;
        }
        sqlite3_finalize(stmt);
    }

private:
    void UnlockWriter()
    {
        if (mHoldsWriter) {
            mHoldsWriter = false;
            mWriter.unlock();
        }
    }

    sqlite3* mDb = nullptr;
    SqliteDatabase::WriterTurn& mWriter;
    bool mHoldsWriter = false;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> mCache;
};

SqliteStatement::SqliteStatement(SqliteConnection& owner, std::string_view sql)
    : mOwner(owner), mDb(owner.Handle()), mSql(sql), mStmt(owner.Take(mSql))
{}

SqliteStatement::~SqliteStatement()
{
    mOwner.GiveBack(mSql, mStmt);
    ReleaseWriter();
}

// Returns true for a row and false at the end. A write that returns rows keeps the mutex until its
// last row or a reset. The mutex is recursive, so a thread that already holds it can start another
// write.
bool SqliteStatement::Step()
{
    // A write outside a transaction takes its turn with the process's other writers until it is reset.
    if (!mHoldsWriter && !mOwner.InTransaction && !sqlite3_stmt_readonly(mStmt)) {
        mOwner.Writer().lock();
        mHoldsWriter = true;
    }
    int rc = sqlite3_step(mStmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        if (mHoldsWriter) {
            sqlite3_reset(mStmt);
            ReleaseWriter();
        }
        return false;
    }
    // Copied before the reset, since later calls on the connection may replace the message.
    std::string message = std::string("step: ") + sqlite3_errmsg(mDb);
    sqlite3_reset(mStmt);
    ReleaseWriter();
    throw DatabaseError(message, IsBusy(rc));
}

void SqliteStatement::ReleaseWriter()
{
    if (mHoldsWriter) {
        mHoldsWriter = false;
        mOwner.Writer().unlock();
    }
}

} // namespace

struct SqliteDatabase::Job {
    // Points at the caller's function, which stays valid because the caller blocks until Done is
    // set.
    const std::function<void()>* Fn;
    std::exception_ptr Error;
    bool Done = false;
};

void SqliteDatabase::WriterTurn::Open(const std::string& lockPath)
{
    mFd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

SqliteDatabase::WriterTurn::~WriterTurn()
{
    if (mFd >= 0) ::close(mFd);
}

void SqliteDatabase::WriterTurn::lock()
{
    mMutex.lock();
    if (mDepth++ == 0 && mFd >= 0)
        while (::flock(mFd, LOCK_EX) != 0 && errno == EINTR) {}
}

void SqliteDatabase::WriterTurn::unlock()
{
    if (--mDepth == 0 && mFd >= 0) ::flock(mFd, LOCK_UN);
    mMutex.unlock();
}

SqliteDatabase::SqliteDatabase(const std::string& path, size_t poolSize) : Database(poolSize), mPath(path)
{
    // Not the database file itself: closing a descriptor of it would drop SQLite's own locks.
    if (path.rfind(':', 0) != 0) mWriter.Open(path + "-writer.lock");
    // Opens one connection now, so that a bad path fails here and not at the first call.
    Lock();
    mWriterConnection = Connect();
    // The writer's commits are synced by hand after the file lock is let go (see RunBatch).
    mWriterConnection->Exec("PRAGMA synchronous=NORMAL");
    mCheckpointer = std::thread([this] { CheckpointLoop(); });
    mWriterThread = std::thread([this] { WriterLoop(); });
}

SqliteDatabase::~SqliteDatabase()
{
    {
        std::lock_guard lock(mStopMutex);
        mStopping = true;
    }
    mStopped.notify_all();
    {
        // The writer tests mStopping while holding this mutex. Taking it once ensures the writer
        // is either already waiting or will see the flag, so the notification below cannot be
        // lost.
        std::lock_guard lock(mQueueMutex);
    }
    mQueued.notify_all();
    // The writer empties the queue before it ends; connections are closed after both threads are
    // gone.
    if (mWriterThread.joinable()) mWriterThread.join();
    if (mCheckpointer.joinable()) mCheckpointer.join();
    mWriterConnection.reset();
    ClosePool();
}

// The function runs on the writer thread and can run again, up to 10 attempts, so its effects
// outside the database must bear repeating. Calling this directly from inside it would wait on the
// very thread that runs it.
void SqliteDatabase::RunTransaction(const std::function<void()>& fn)
{
    for (int attempt = 1;; ++attempt) {
        auto job = std::make_shared<Job>();
        job->Fn = &fn;
        {
            std::unique_lock lock(mQueueMutex);
            mQueue.push_back(job);
            // Callers and the writer share one condition, so waking a single thread could pick the
            // wrong one.
            mQueued.notify_all();
            mQueued.wait(lock, [&] { return job->Done; });
        }
        if (!job->Error) return;
        try {
            std::rethrow_exception(job->Error);
        } catch (const DatabaseError& e) {
            // Another process held the file's write lock for longer than the busy time-out.
            if (!e.Retry() || attempt >= 10) throw;
        }
    }
}

void SqliteDatabase::WriterLoop()
{
    for (;;) {
        std::vector<std::shared_ptr<Job>> batch;
        {
            std::unique_lock lock(mQueueMutex);
            mQueued.wait(lock, [&] {
                std::lock_guard stop(mStopMutex);
                return !mQueue.empty() || mStopping;
            });
            // Reached with an empty queue just when stopping. With 300 jobs waiting, the batches
            // are 128, 128 and 44.
            if (mQueue.empty()) return;
            size_t take = std::min<size_t>(mQueue.size(), 128);
            batch.assign(mQueue.begin(), mQueue.begin() + static_cast<std::ptrdiff_t>(take));
            mQueue.erase(mQueue.begin(), mQueue.begin() + static_cast<std::ptrdiff_t>(take));
        }
        // Runs without the queue mutex, so new jobs can gather for the next batch meanwhile.
        RunBatch(batch);
        {
            std::lock_guard lock(mQueueMutex);
            for (auto& job : batch) job->Done = true;
        }
        mQueued.notify_all();
    }
}

void SqliteDatabase::RunBatch(std::vector<std::shared_ptr<Job>>& batch)
{
    Connection& c = *mWriterConnection;
    DbLease lease(*this, c); // statements of the jobs run on the writer's connection
    try {
        c.Begin();
    } catch (...) {
        for (auto& job : batch) job->Error = std::current_exception();
        return;
    }
    c.InTransaction = true;
    bool aborted = false;
    for (auto& job : batch) {
        if (aborted) {
            job->Error = std::make_exception_ptr(DatabaseError("the batch was aborted", true));
            continue;
        }
        try {
            c.Exec("SAVEPOINT job");
            (*job->Fn)();
            c.Exec("RELEASE job");
        } catch (...) {
            job->Error = std::current_exception();
            try {
                c.Exec("ROLLBACK TO job");
                c.Exec("RELEASE job");
            } catch (...) {
                // The transaction itself is gone: the jobs after this one are queued again.
                aborted = true;
            }
        }
    }
    c.InTransaction = false;
    if (aborted) {
        c.Rollback();
        for (auto& job : batch)
            if (!job->Error) job->Error = std::make_exception_ptr(DatabaseError("the batch was aborted", true));
        return;
    }
    try {
        c.Commit();
        // Synced after the turn to write is passed on: the next process commits meanwhile, and the
        // file system folds the syncs that overlap into one. No caller hears of its commit before.
        static_cast<SqliteConnection&>(c).SyncLog();
    } catch (...) {
        c.Rollback();
        for (auto& job : batch)
            if (!job->Error) job->Error = std::current_exception();
    }
}

std::unique_ptr<Connection> SqliteDatabase::Connect()
{
    return std::make_unique<SqliteConnection>(mPath, mWriter);
}

void SqliteDatabase::CheckpointLoop()
{
    std::unique_lock lock(mStopMutex);
    while (!mStopped.wait_for(lock, std::chrono::milliseconds(500), [&] { return mStopping; })) {
        // Released during the checkpoint, so the destructor can set the flag and the writer can
        // read it without waiting.
        lock.unlock();
        try {
            auto lease = Lock();
            // PASSIVE copies what no reader still needs and never waits for one.
            lease->Exec("PRAGMA wal_checkpoint(PASSIVE)");
        } catch (const std::exception&) {
            // The next round tries again; a checkpoint is never needed for correctness.
        }
        lock.lock();
    }
}

std::unique_ptr<Database> OpenSqlite(const std::string& path, size_t poolSize)
{
    return std::make_unique<SqliteDatabase>(path, poolSize);
}

} // namespace rp::server
