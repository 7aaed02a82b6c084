/*
 * Runs SQL on PostgreSQL through libpq, sending a transaction's statements together to save round
 * trips. A PgStatement keeps its bound values as text and, when it is stepped, executed or queued,
 * becomes an item in its PgConnection's queue. Flush() hands that queue to Send() as one pipeline,
 * and the results come back in the same order, wanted rows landing in a slot the statement shares
 * with its item. A write inside a transaction can therefore report its failure later, from
 * whichever call makes the trip. PostgresDatabase opens these connections for its base class and
 * supplies the SQL particular to PostgreSQL.
 */
#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

namespace rp::server {

namespace {

// Type OIDs from PostgreSQL's own catalogue, declared for the parameters in PQprepare.
constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kUnknown = 0; // text: PostgreSQL takes the type the statement gives the place
// At this many statements on one connection, PreparedName() drops them all and starts again.
constexpr size_t kMaxPrepared = 512;
constexpr size_t kMaxQueued = 256;
// The state rp_require() raises; see the migrations.
constexpr const char* kCheckFailedState = "RP001";

// Both states mean the same transaction may succeed when run again. The state is null for errors
// libpq raises itself, and those are not marked for a retry.
bool RetryState(const char* state)
{
    // serialization_failure, deadlock_detected
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

// libpq ends its messages with a newline, which would break up the text they are joined into.
std::string Trimmed(const char* message)
{
    std::string text = message ? message : "unknown error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Throws unless the result is a success; takes ownership of a failed result.
void CheckResult(PGconn* conn, PGresult* result, const char* what)
{
    // libpq returns a null result when it could not send the command or ran out of memory; the
    // reason is then on the connection.
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    // The message and the state point into the result, so both are read before PQclear. On success
    // the caller still owns the result.
    std::string message =
        std::string(what) + ": " + Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    bool retry = result && RetryState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
    throw DatabaseError(message, retry);
}

// Replaces libpq's default processor, which prints notices to stderr.
void IgnoreNotice(void*, const char*) {}

// Where one sent statement's rows go; filled when its trip is done.
struct ResultSlot {
    // Owned by the slot until Step() takes it over and sets this to null; a result nobody took is
    // freed by the destructor.
    PGresult* Result = nullptr;
    // Set once this statement's turn in the trip has been read, even if it failed or was skipped;
    // Result is then still null.
    bool Sent = false;
    ResultSlot() = default;
    ResultSlot(const ResultSlot&) = delete;
    ResultSlot& operator=(const ResultSlot&) = delete;
    ~ResultSlot()
    {
        if (Result) PQclear(Result);
    }
};

// A statement waiting for the next trip.
struct Queued {
    std::string Name; // prepared statement; empty: Text, without values
    std::string Text;
    std::vector<std::optional<std::string>> Values;
    // Shared, so a statement may be reset or destroyed while its item still waits: the trip fills
    // the slot and the last owner frees the rows.
    std::shared_ptr<ResultSlot> Slot; // null: only its success matters
    // Marks the BEGIN. While it stands at the front of the queue, the server knows nothing of the
    // transaction.
    bool Begin = false;
};

Queued TextItem(const char* text, bool begin = false)
{
    Queued item;
    item.Text = text;
    item.Begin = begin;
    return item;
}

// Statements of a transaction that need no rows at once wait, and go with the next one that
// does or with the COMMIT, in one pipeline: a write call makes one trip to the server.
class PgConnection : public Connection {
public:
    explicit PgConnection(const std::string& url)
    {
        mConn = PQconnectdb(url.c_str());
        if (PQstatus(mConn) != CONNECTION_OK) {
            // The text belongs to the connection, so it is copied before PQfinish. A constructor
            // that throws gets no destructor call, hence the closing by hand.
            std::string message = Trimmed(PQerrorMessage(mConn));
            PQfinish(mConn);
            mConn = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + message);
        }
        PQsetNoticeProcessor(mConn, IgnoreNotice, nullptr);
        Exec("SET client_encoding = 'UTF8'");
    }
    ~PgConnection() override { PQfinish(mConn); }

    std::unique_ptr<StatementBackend> Prepare(std::string_view sql) override;

    // Runs at once, after whatever waits, so the order of statements is kept. PQexec accepts
    // several commands in one text, which the pipeline does not; the count kept is the last
    // command's.
    void Exec(std::string_view sql) override
    {
        Flush();
        std::string text(sql);
        PGresult* result = PQexec(mConn, text.c_str());
        CheckResult(mConn, result, "exec");
        mChanges = std::atoi(PQcmdTuples(result));
        PQclear(result);
    }

    int64_t LastInsertId() override
    {
        // The INSERT may still be waiting, and lastval() reports the last sequence value drawn in
        // this session. It raises an error if none was drawn yet.
        Flush();
        PGresult* result = PQexec(mConn, "SELECT lastval()");
        CheckResult(mConn, result, "lastval");
        int64_t id = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
        PQclear(result);
        return id;
    }
    int Changes() override
    {
        // The count belongs to the last statement that ran, so a waiting one must go first.
        Flush();
        return mChanges;
    }
    void Begin() override
    {
        // Only queued: the BEGIN travels with the first statement that needs a trip.
        mQueue.push_back(TextItem("BEGIN ISOLATION LEVEL SERIALIZABLE", true));
        mInBlock = true;
    }
    void Commit() override
    {
        mInBlock = false;
        // The queue holds nothing but the BEGIN, so the transaction ends without a trip.
        if (mQueue.size() == 1 && mQueue.front().Begin) {
            mQueue.clear(); // nothing was sent: nothing to commit
            return;
        }
        mQueue.push_back(TextItem("COMMIT"));
        Flush();
    }
    void Rollback() override
    {
        mInBlock = false;
        // An empty queue or another item at the front means the BEGIN has already gone out, so the
        // server needs a ROLLBACK. Otherwise dropping the queue undoes everything.
        bool sent = mQueue.empty() || !mQueue.front().Begin;
        mQueue.clear();
        if (!sent) return;
        PGresult* result = PQexec(mConn, "ROLLBACK");
        PQclear(result);
    }
    bool Broken() const override { return mLost || PQstatus(mConn) != CONNECTION_OK; }
    void Require(std::unique_ptr<StatementBackend> check) override;
    void DropQueued() override
    {
        // Inside a transaction the queue stays, because Rollback() looks at its front to learn
        // whether the BEGIN was sent.
        mGuard.reset();
        if (!mInBlock) mQueue.clear();
    }

    // Statements wait for the next trip only inside a transaction.
    bool Deferring() const { return mInBlock; }
    // May make a trip itself and so throw the error of a statement queued earlier.
    void Enqueue(Queued item)
    {
        mQueue.push_back(std::move(item));
        if (mQueue.size() >= kMaxQueued) Flush(); // an import's rows go in pipelines of bounded length
    }

    // The name of the statement prepared once per connection for this SQL and value types.
    std::string PreparedName(const std::string& sql, const std::vector<Oid>& types)
    {
        // The types belong to the key because a prepared statement fixes them: the same SQL with
        // an integer and a text value ends in "20,0,", and with two integers in "20,20,". The unit
        // separator keeps the SQL and the type list apart.
        std::string key = sql;
        key += '\x1f';
        for (Oid type : types) key += std::to_string(type) + ",";
        auto it = mPrepared.find(key);
        if (it != mPrepared.end()) return it->second;
        if (mPrepared.size() >= kMaxPrepared) {
            Exec("DEALLOCATE ALL"); // sends what waits first, under the old names
            mPrepared.clear();
        }
        // The counter keeps rising after DEALLOCATE ALL, so a name is not used twice on a
        // connection.
        std::string name = "s" + std::to_string(++mNextName);
        std::string text = NumberPlaceholders(sql);
        // A trip of its own, made ahead of the queue; PQprepare cannot be used in pipeline mode,
        // so names are settled before Send() starts.
        PGresult* prepared = PQprepare(mConn, name.c_str(), text.c_str(), static_cast<int>(types.size()), types.data());
        CheckResult(mConn, prepared, "prepare");
        PQclear(prepared);
        mPrepared.emplace(std::move(key), name);
        return name;
    }

    void Flush() override
    {
        if (mGuard) {
            // Inside a transaction the check follows its BEGIN, so the isolation level still applies.
            auto at = !mQueue.empty() && mQueue.front().Begin ? mQueue.begin() + 1 : mQueue.begin();
            // [BEGIN, INSERT] becomes [BEGIN, check, INSERT]. When the check fails, the server
            // skips everything behind it in the pipeline.
            mQueue.insert(at, std::move(*mGuard));
            mGuard.reset();
        }
        if (mQueue.empty()) return;
        // Taken out before sending, so a trip that throws leaves nothing behind to be sent a
        // second time. A moved-from vector has no promised content, hence the clear().
        std::vector<Queued> items = std::move(mQueue);
        mQueue.clear();
        Send(items);
    }

private:
    void Send(std::vector<Queued>& items)
    {
        if (PQenterPipelineMode(mConn) != 1) throw DatabaseError("pipeline: " + Trimmed(PQerrorMessage(mConn)));
        for (const Queued& item : items) {
            std::vector<const char*> values;
            // A null pointer is sent as SQL NULL. The others point into the items, which outlive
            // the send call.
            for (const auto& v : item.Values) values.push_back(v ? v->c_str() : nullptr);
            // Pipeline mode needs the extended protocol, so BEGIN and COMMIT go through
            // PQsendQueryParams although they have no parameters.
            int sent = item.Name.empty()
                           ? PQsendQueryParams(mConn, item.Text.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                           : PQsendQueryPrepared(mConn, item.Name.c_str(), static_cast<int>(values.size()),
                                                 values.data(), nullptr, nullptr, 0);
            if (!sent) Lose("send");
        }
        if (PQpipelineSync(mConn) != 1) Lose("sync");

        // The first failure is thrown; the statements after it were skipped (and the transaction is
        // left failed until its ROLLBACK, or undone at the sync point outside one).
        std::optional<std::string> failure;
        bool retry = false, checkFailed = false, synced = false;
        for (Queued& item : items) {
            // PQgetResult gives a statement's result and then null, which ends the inner loop and
            // moves on to the next item. Only the first result counts; further ones are freed.
            bool first = true;
            while (PGresult* result = PQgetResult(mConn)) {
                ExecStatusType status = PQresultStatus(result);
                if (status == PGRES_PIPELINE_SYNC) {
                    synced = true;
                    PQclear(result);
                    break;
                }
                if (!first) {
                    PQclear(result);
                    continue;
                }
                first = false;
                if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
                    // Each success overwrites the count, so the last one stays. A command without
                    // a count, such as COMMIT, gives an empty string and so 0.
                    mChanges = std::atoi(PQcmdTuples(result));
                    if (item.Slot) {
                        item.Slot->Result = result;
                        result = nullptr;
                    }
                } else if (status != PGRES_PIPELINE_ABORTED && !failure) {
                    // Skipped statements report PGRES_PIPELINE_ABORTED, which says nothing about
                    // the cause, so only the first real error is recorded.
                    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
                    failure = Trimmed(PQresultErrorMessage(result));
                    retry = RetryState(state);
                    checkFailed = state && std::strcmp(state, kCheckFailedState) == 0;
                }
                if (result) PQclear(result);
            }
            if (item.Slot) item.Slot->Sent = true;
            if (synced) break;
        }
        // Reads on to the sync point; results left unread would make PQexitPipelineMode fail.
        while (!synced) {
            PGresult* result = PQgetResult(mConn);
            if (!result) Lose("sync");
            synced = PQresultStatus(result) == PGRES_PIPELINE_SYNC;
            PQclear(result);
        }
        // Errors are held back until pipeline mode is left, because the ROLLBACK that follows uses
        // PQexec, which does not work inside it.
        if (PQexitPipelineMode(mConn) != 1) Lose("pipeline end");
        // Tested before the general failure, so callers can tell a broken rule from a database
        // error.
        if (checkFailed) throw CheckFailed(*failure);
        if (failure) throw DatabaseError("step: " + *failure, retry);
    }

    // The connection's state is unknown after a failed send: the pool closes it.
    [[noreturn]] void Lose(const char* what)
    {
        mLost = true;
        throw DatabaseError(std::string(what) + ": " + Trimmed(PQerrorMessage(mConn)));
    }

    PGconn* mConn = nullptr;
    int mChanges = 0;
    uint64_t mNextName = 0;
    std::unordered_map<std::string, std::string> mPrepared;
    std::vector<Queued> mQueue;
    // A check from Require() that waits for the next trip, kept apart from the queue so that
    // Flush() can place it behind a BEGIN.
    std::optional<Queued> mGuard;
    bool mInBlock = false;
    bool mLost = false;
};

// One SQL text with its values. It moves from binding, through an optional Queue(), to stepping
// over rows, and Reset() returns it to the start. It holds a reference to its connection, which
// must outlive it.
class PgStatement : public StatementBackend {
public:
    PgStatement(PgConnection& conn, std::string_view sql) : mConn(conn), mSql(sql) {}
    ~PgStatement() override { Clear(); }

    void Bind(int index, int64_t value) override { Set(index, std::to_string(value), kInt8); }
    void Bind(int index, double value) override
    {
        char text[32];
        // 17 significant digits bring every finite double back unchanged; the longest such text
        // has 24 characters and fits the buffer.
        std::snprintf(text, sizeof text, "%.17g", value);
        Set(index, text, kFloat8);
    }
    void Bind(int index, std::string_view value) override
    {
        // Values travel as C strings, and PostgreSQL text cannot hold a NUL byte anyway.
        if (value.find('\0') != std::string_view::npos) throw DatabaseError("text value with a NUL byte");
        Set(index, std::string(value), kUnknown);
    }
    void BindNull(int index) override
    {
        // The type goes back to unknown as well, so a NULL where an integer stood selects another
        // prepared statement.
        Grow(index);
        mValues[index - 1].reset();
        mTypes[index - 1] = kUnknown;
    }

    bool Step() override
    {
        // The first call fetches the whole result and stands on row 0; later calls only advance. A
        // statement without rows, such as a plain INSERT, returns false at once.
        if (mStepped) {
            ++mRow;
        } else {
            // A slot already exists if Queue() ran before, and it may have been filled by a later
            // statement's trip or by the COMMIT. Enqueue() can also flush by itself, so Sent is
            // looked at again before flushing.
            if (!mSlot) mConn.Enqueue(Item(true));
            if (!mSlot->Sent) mConn.Flush();
            if (!mSlot->Sent || !mSlot->Result) throw DatabaseError("statement was not run: " + mSql);
            mResult = mSlot->Result;
            // Ownership passes to the statement; without this the slot's destructor would free the
            // same result again.
            mSlot->Result = nullptr;
            mSlot.reset();
            mStepped = true;
            mRow = 0;
        }
        return mRow < PQntuples(mResult);
    }

    void Execute() override
    {
        // Outside a transaction the statement runs here and its error appears here. Inside one it
        // waits without a slot, and its error comes from a later call.
        if (!mConn.Deferring()) {
            while (Step()) {}
            return;
        }
        mConn.Enqueue(Item(false));
    }

    bool Queue() override
    {
        // False tells the caller that nothing was queued.
        if (!mConn.Deferring()) return false;
        mConn.Enqueue(Item(true));
        return true;
    }

    void Reset() override
    {
        Clear();
        mValues.clear();
        mTypes.clear();
    }

    // This statement as it stands, for the connection's next trip; with a slot when its rows are wanted.
    Queued Item(bool rows)
    {
        Queued item;
        // May prepare the statement, or even flush the queue when the limit is reached, so this
        // happens before the item exists.
        item.Name = mConn.PreparedName(mSql, mTypes);
        item.Values = mValues;
        if (rows) {
            mSlot = std::make_shared<ResultSlot>();
            item.Slot = mSlot;
        }
        return item;
    }

    int64_t Int(int column) const override
    {
        // Results arrive as text. "12.75" becomes 12, while whole numbers avoid strtod, which
        // loses digits above 2^53.
        const char* text = Value(column);
        if (!text) return 0;
        if (text[0] == 't' && text[1] == '\0') return 1; // booleans, as from EXISTS
        if (text[0] == 'f' && text[1] == '\0') return 0;
        if (std::strchr(text, '.')) return static_cast<int64_t>(std::strtod(text, nullptr));
        return std::strtoll(text, nullptr, 10);
    }
    double Real(int column) const override
    {
        const char* text = Value(column);
        return text ? std::strtod(text, nullptr) : 0.0;
    }
    std::string Text(int column) const override
    {
        const char* text = Value(column);
        return text ? std::string(text, PQgetlength(mResult, mRow, column)) : std::string();
    }
    bool IsNull(int column) const override { return !Value(column); }
    int Columns() const override { return mResult ? PQnfields(mResult) : 0; }
    std::string ColumnName(int column) const override
    {
        const char* name = mResult ? PQfname(mResult, column) : nullptr;
        return name ? name : "";
    }
    ValueKind Kind(int column) const override
    {
        if (!Value(column)) return ValueKind::Null;
        switch (PQftype(mResult, column)) {
            case 16:
            case 20:
            case 21:
            case 23:
                return ValueKind::Int; // bool, int8, int2, int4
            case 700:
            case 701:
            case 1700:
                return ValueKind::Real; // float4, float8, numeric
            default:
                return ValueKind::Text;
        }
    }

private:
    void Grow(int index)
    {
        // Indexes start at 1, as in "$1". Positions skipped over stay empty and are sent as NULL;
        // both vectors keep the same length.
        if (index < 1) throw DatabaseError("bind index " + std::to_string(index));
        if (static_cast<size_t>(index) > mValues.size()) {
            mValues.resize(index);
            mTypes.resize(index, kUnknown);
        }
    }
    void Set(int index, std::string value, Oid type)
    {
        Grow(index);
        mValues[index - 1] = std::move(value);
        mTypes[index - 1] = type;
    }
    const char* Value(int column) const
    {
        // A missing result, a row past the end, a column out of range and SQL NULL all look alike
        // to the readers above, which then return 0, an empty string or Null.
        if (!mResult || mRow >= PQntuples(mResult) || column < 0 || column >= PQnfields(mResult)) return nullptr;
        if (PQgetisnull(mResult, mRow, column)) return nullptr;
        return PQgetvalue(mResult, mRow, column);
    }
    void Clear()
    {
        if (mResult) PQclear(mResult);
        mResult = nullptr;
        mSlot.reset();
        mStepped = false;
        mRow = 0;
    }

    PgConnection& mConn;
    std::string mSql;
    std::vector<std::optional<std::string>> mValues;
    std::vector<Oid> mTypes;
    std::shared_ptr<ResultSlot> mSlot; // rows on their way
    PGresult* mResult = nullptr;
    bool mStepped = false;
    int mRow = 0;
};

void PgConnection::Require(std::unique_ptr<StatementBackend> check)
{
    Flush(); // an earlier check goes first
    // The cast relies on the check having come from this class's Prepare().
    mGuard = static_cast<PgStatement&>(*check).Item(false);
}

std::unique_ptr<StatementBackend> PgConnection::Prepare(std::string_view sql)
{
    return std::make_unique<PgStatement>(*this, sql);
}

} // namespace

// Turns "a = ? AND b = '?' AND c = ?" into "a = $1 AND b = '?' AND c = $2". A doubled quote inside
// a literal closes and reopens it, so the state after it is still right.
std::string NumberPlaceholders(std::string_view sql)
{
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 0;
    char quote = 0;
    for (char c : sql) {
        if (quote) {
            if (c == quote) quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$' + std::to_string(++next);
        } else {
            out += c;
        }
    }
    return out;
}

PostgresDatabase::PostgresDatabase(std::string url, size_t poolSize) : Database(poolSize), mUrl(std::move(url))
{
    // Done in this body because mUrl is set by now and virtual calls reach this class's Connect(),
    // which is not so in the base constructor.
    Lock(); // a wrong address or password fails here, not at the first call
}

PostgresDatabase::~PostgresDatabase()
{
    ClosePool();
}

std::unique_ptr<Connection> PostgresDatabase::Connect()
{
    return std::make_unique<PgConnection>(mUrl);
}

void PostgresDatabase::LockSchema()
{
    // The lock is held until the transaction ends, so this must run inside one; processes exclude
    // each other only if they use the same number.
    Exec("SELECT pg_advisory_xact_lock(7263110)");
}

std::string PostgresDatabase::RequireSql(std::string_view sql) const
{
    // EXISTS makes the check depend on whether a row is found, not on what it holds. The text is
    // placed in parentheses, so it must be a single query without a semicolon.
    return "SELECT rp_require(EXISTS(" + std::string(sql) + "))";
}

// With false as its third argument, setval makes the next id exactly the given value: a highest id
// of 41 gives 42, and an empty table gives 1.
void PostgresDatabase::SyncIdCounters(const std::vector<std::string>& tables)
{
    for (const std::string& table : tables) {
        if (table.empty() || table.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos)
            throw DatabaseError("bad table name " + table);
        // The table names are the server's own; only they are written into the text.
        Run("SELECT setval(pg_get_serial_sequence(?, 'id'), COALESCE((SELECT MAX(id) FROM " + table +
                "), 0) + 1, false)",
            table);
    }
}

std::unique_ptr<Database> OpenSqlite(const std::string& path, size_t poolSize);

// Whatever is not a PostgreSQL URL is taken as a SQLite path.
std::unique_ptr<Database> OpenDatabase(const std::string& url, size_t poolSize)
{
    if (IsPostgresUrl(url)) return std::make_unique<PostgresDatabase>(url, poolSize);
    return OpenSqlite(url, poolSize);
}

} // namespace rp::server
