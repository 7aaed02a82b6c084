#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rp::server {

class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string& what, bool retry = false) : std::runtime_error(what), mRetry(retry) {}
    // True when the whole transaction may succeed if run again (a conflict with a concurrent writer).
    bool Retry() const { return mRetry; }

private:
    bool mRetry;
};

// A check made with Database::Require found no row; what was sent with it is undone.
class CheckFailed : public DatabaseError {
public:
    explicit CheckFailed(const std::string& what) : DatabaseError(what) {}
};

enum class ValueKind { Null, Int, Real, Text };

// What a storage backend gives one prepared statement.
class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    virtual void Bind(int index, int64_t value) = 0;
    virtual void Bind(int index, double value) = 0;
    virtual void Bind(int index, std::string_view value) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    // Runs the statement for its effect; a backend may send it later, with the next statement
    // that needs rows or with the commit, and report its failure there.
    virtual void Execute()
    {
        while (Step()) {}
    }
    // Sends the statement with the next trip and keeps its rows for the first Step(); false when
    // the backend sends one statement at a time.
    virtual bool Queue() { return false; }
    virtual void Reset() = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
    // The result's shape, known once the statement has been stepped.
    virtual int Columns() const = 0;
    virtual std::string ColumnName(int column) const = 0;
    virtual ValueKind Kind(int column) const = 0;
};

// One open connection of a backend; used by one thread at a time.
class Connection {
public:
    virtual ~Connection() = default;
    // SQL uses "?" for its values in both dialects.
    virtual std::unique_ptr<StatementBackend> Prepare(std::string_view sql) = 0;
    virtual void Exec(std::string_view sql) = 0;
    virtual int64_t LastInsertId() = 0;
    virtual int Changes() = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // A connection that lost its server is not given back to the pool.
    virtual bool Broken() const { return false; }
    // Takes a check that must yield a row (see Database::Require); the default runs it now.
    virtual void Require(std::unique_ptr<StatementBackend> check)
    {
        if (!check->Step()) throw CheckFailed("check failed");
    }
    // Sends what waits to be sent now, and throws its failure.
    virtual void Flush() {}
    // Forgets what waits to be sent (the connection goes back to the pool).
    virtual void DropQueued() {}
    bool InTransaction = false;
};

class Database;

// A connection of the pool bound to the calling thread until the last lease on it ends; leases nest.
class DbLease {
public:
    DbLease() = default;
    explicit DbLease(Database& db);
    // Binds a connection the caller owns (not one of the pool) to this thread.
    DbLease(Database& db, Connection& own);
    // The connection this thread holds of db, if any.
    static Connection* Current(const Database& db);
    DbLease(DbLease&& other) noexcept : mDb(other.mDb), mConnection(other.mConnection) { other.mDb = nullptr; }
    DbLease& operator=(DbLease&& other) noexcept;
    DbLease(const DbLease&) = delete;
    DbLease& operator=(const DbLease&) = delete;
    ~DbLease() { Release(); }
    Connection& operator*() const { return *mConnection; }
    Connection* operator->() const { return mConnection; }

private:
    void Release();
    Database* mDb = nullptr;
    Connection* mConnection = nullptr;
};

// One prepared statement; values are always bound, never spliced into the SQL text.
class Statement {
public:
    Statement(std::unique_ptr<StatementBackend> backend, DbLease lease)
        : mLease(std::move(lease)), mBackend(std::move(backend))
    {}

    Statement& Bind(int index, int64_t value)
    {
        mBackend->Bind(index, value);
        return *this;
    }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value)
    {
        mBackend->Bind(index, value);
        return *this;
    }
    Statement& Bind(int index, std::string_view value)
    {
        mBackend->Bind(index, value);
        return *this;
    }
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& BindNull(int index)
    {
        mBackend->BindNull(index);
        return *this;
    }
    // None binds NULL.
    template<typename T>
    Statement& Bind(int index, const std::optional<T>& value)
    {
        return value ? Bind(index, *value) : BindNull(index);
    }

    template<typename... Args>
    Statement& BindAll(const Args&... args)
    {
        int i = 1;
        (Bind(i++, args), ...);
        return *this;
    }

    // True while a row is available.
    bool Step() { return mBackend->Step(); }
    void Run() { mBackend->Execute(); }
    bool Queue() { return mBackend->Queue(); }
    // Hands the statement to its connection as a check (see Database::Require); it is spent.
    void Require() { mLease->Require(std::move(mBackend)); }
    void Reset() { mBackend->Reset(); }

    int64_t Int(int column) const { return mBackend->Int(column); }
    double Real(int column) const { return mBackend->Real(column); }
    std::string Text(int column) const { return mBackend->Text(column); }
    bool IsNull(int column) const { return mBackend->IsNull(column); }
    int Columns() const { return mBackend->Columns(); }
    std::string ColumnName(int column) const { return mBackend->ColumnName(column); }
    ValueKind Kind(int column) const { return mBackend->Kind(column); }

private:
    DbLease mLease; // outlives the statement, which belongs to the leased connection
    std::unique_ptr<StatementBackend> mBackend;
};

// The server's storage: a pool of connections to one SQLite file or one PostgreSQL database.
// A thread that holds Lock() keeps one connection for all its calls; a call made without it
// leases one for its own length. Lock() does not keep other threads or processes out: what
// must not interleave runs in Transaction().
class Database {
public:
    enum class Dialect { Sqlite, Postgres };

    explicit Database(size_t poolSize) : mPoolSize(poolSize == 0 ? 1 : poolSize) {}
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    virtual Dialect Kind() const = 0;

    DbLease Lock() { return DbLease(*this); }

    Statement Prepare(std::string_view sql);
    void Exec(std::string_view sql);
    int64_t LastInsertId();
    int Changes();

    // Runs fn inside one serialisable transaction; rolls back when fn throws. When a concurrent
    // writer gets in the way the transaction is run again from the start, so fn must leave nothing
    // behind outside the database and must set every result it hands out. A call inside a running
    // transaction joins it.
    void Transaction(const std::function<void()>& fn);

    // Applies the schema steps not yet recorded in the migrations table, once even when several
    // processes start together.
    void Migrate();
    int SchemaVersion();

    // Synchronous durability: fn runs inside a transaction on some connection and thread of the
    // backend's choosing; the default runs it here, run again on conflicts.
    virtual void RunTransaction(const std::function<void()>& fn);

    // After rows were written with their own ids, the id counters of the listed tables move past them.
    virtual void SyncIdCounters(const std::vector<std::string>& tables) { (void)tables; }

    template<typename... Args>
    std::optional<int64_t> QueryInt(std::string_view sql, const Args&... args)
    {
        Statement s = Prepare(sql);
        s.BindAll(args...);
        if (s.Step() && !s.IsNull(0)) return s.Int(0);
        return std::nullopt;
    }

    template<typename... Args>
    void Run(std::string_view sql, const Args&... args)
    {
        Statement s = Prepare(sql);
        s.BindAll(args...);
        s.Run();
    }

    // A check that sql yields a row, made before what the thread sends next on its connection:
    // on PostgreSQL it travels with the next statements (after a transaction's BEGIN) and a
    // failure undoes them; elsewhere it runs at once. Either way CheckFailed tells of a failure.
    // Settle() sends a check that nothing took along yet.
    template<typename... Args>
    void Require(std::string_view sql, const Args&... args)
    {
        Statement s = Prepare(RequireSql(sql));
        s.BindAll(args...);
        s.Require();
    }
    void Settle() { DbLease(*this)->Flush(); }

    // One value read inside a transaction and taken after it: on PostgreSQL the read travels
    // with the commit.
    class QueuedInt {
    public:
        std::optional<int64_t> Get()
        {
            if (mStatement) {
                if (mStatement->Step() && !mStatement->IsNull(0)) mValue = mStatement->Int(0);
                mStatement.reset();
            }
            return mValue;
        }

    private:
        friend class Database;
        std::optional<int64_t> mValue;
        std::unique_ptr<Statement> mStatement;
    };
    template<typename... Args>
    QueuedInt QueueInt(std::string_view sql, const Args&... args)
    {
        QueuedInt q;
        auto s = std::make_unique<Statement>(Prepare(sql));
        s->BindAll(args...);
        if (s->Queue())
            q.mStatement = std::move(s);
        else if (s->Step() && !s->IsNull(0))
            q.mValue = s->Int(0);
        return q;
    }

protected:
    virtual std::unique_ptr<Connection> Connect() = 0;
    // The statement that fails when sql yields no row; the default runs sql and looks at its rows.
    virtual std::string RequireSql(std::string_view sql) const { return std::string(sql); }
    // Keeps concurrent migrations apart (called inside the migration transaction).
    virtual void LockSchema() {}
    // Closes the pooled connections; a backend calls it from its destructor.
    void ClosePool();

private:
    friend class DbLease;
    Connection* Acquire();
    void Give(Connection* connection);

    size_t mPoolSize;
    std::mutex mPoolMutex;
    std::condition_variable mPoolFree;
    std::vector<std::unique_ptr<Connection>> mIdle;
    size_t mOpen = 0;
};

// Opens the storage named by a URL: "postgresql://…" (or "postgres://…") for PostgreSQL, else a path
// to an SQLite file. poolSize is the most connections the process keeps open.
std::unique_ptr<Database> OpenDatabase(const std::string& url, size_t poolSize = 8);

// Whether a URL names a PostgreSQL database.
bool IsPostgresUrl(std::string_view url);

} // namespace rp::server
