#include "server/PostgresDatabase.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace rp::server {

namespace {

constexpr Oid kInt8 = 20;
constexpr Oid kFloat8 = 701;
constexpr Oid kUnknown = 0; // text: PostgreSQL takes the type the statement gives the place
constexpr size_t kMaxPrepared = 512;

bool RetryState(const char* state)
{
    // serialization_failure, deadlock_detected
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

std::string Trimmed(const char* message)
{
    std::string text = message ? message : "unknown error";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// Throws unless the result is a success; takes ownership of a failed result.
void CheckResult(PGconn* conn, PGresult* result, const char* what)
{
    ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return;
    std::string message =
        std::string(what) + ": " + Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
    bool retry = result && RetryState(PQresultErrorField(result, PG_DIAG_SQLSTATE));
    PQclear(result);
    throw DatabaseError(message, retry);
}

void IgnoreNotice(void*, const char*) {}

class PgConnection : public Connection {
public:
    explicit PgConnection(const std::string& url)
    {
        mConn = PQconnectdb(url.c_str());
        if (PQstatus(mConn) != CONNECTION_OK) {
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

    void Exec(std::string_view sql) override
    {
        std::string text(sql);
        PGresult* result = PQexec(mConn, text.c_str());
        CheckResult(mConn, result, "exec");
        mChanges = std::atoi(PQcmdTuples(result));
        PQclear(result);
    }

    int64_t LastInsertId() override
    {
        PGresult* result = PQexec(mConn, "SELECT lastval()");
        CheckResult(mConn, result, "lastval");
        int64_t id = std::strtoll(PQgetvalue(result, 0, 0), nullptr, 10);
        PQclear(result);
        return id;
    }
    int Changes() override { return mChanges; }
    void Begin() override { Exec("BEGIN ISOLATION LEVEL SERIALIZABLE"); }
    void Commit() override { Exec("COMMIT"); }
    void Rollback() override
    {
        PGresult* result = PQexec(mConn, "ROLLBACK");
        PQclear(result);
    }
    bool Broken() const override { return PQstatus(mConn) != CONNECTION_OK; }

    // Runs one statement, prepared once per connection for its SQL and value types.
    PGresult* Run(const std::string& sql, const std::vector<Oid>& types, const std::vector<const char*>& values)
    {
        std::string key = sql;
        key += '\x1f';
        for (Oid type : types) key += std::to_string(type) + ",";
        auto it = mPrepared.find(key);
        if (it == mPrepared.end()) {
            if (mPrepared.size() >= kMaxPrepared) {
                Exec("DEALLOCATE ALL");
                mPrepared.clear();
            }
            std::string name = "s" + std::to_string(++mNextName);
            std::string text = NumberPlaceholders(sql);
            PGresult* prepared =
                PQprepare(mConn, name.c_str(), text.c_str(), static_cast<int>(types.size()), types.data());
            CheckResult(mConn, prepared, "prepare");
            PQclear(prepared);
            it = mPrepared.emplace(std::move(key), std::move(name)).first;
        }
        PGresult* result = PQexecPrepared(mConn, it->second.c_str(), static_cast<int>(values.size()), values.data(),
                                          nullptr, nullptr, 0);
        CheckResult(mConn, result, "step");
        mChanges = std::atoi(PQcmdTuples(result));
        return result;
    }

private:
    PGconn* mConn = nullptr;
    int mChanges = 0;
    uint64_t mNextName = 0;
    std::unordered_map<std::string, std::string> mPrepared;
};

class PgStatement : public StatementBackend {
public:
    PgStatement(PgConnection& conn, std::string_view sql) : mConn(conn), mSql(sql) {}
    ~PgStatement() override { Clear(); }

    void Bind(int index, int64_t value) override { Set(index, std::to_string(value), kInt8); }
    void Bind(int index, double value) override
    {
        char text[32];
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
        Grow(index);
        mValues[index - 1].reset();
        mTypes[index - 1] = kUnknown;
    }

    bool Step() override
    {
        if (!mResult) {
            std::vector<const char*> values;
            for (const auto& v : mValues) values.push_back(v ? v->c_str() : nullptr);
            mResult = mConn.Run(mSql, mTypes, values);
            mRow = 0;
        } else {
            ++mRow;
        }
        return mRow < PQntuples(mResult);
    }

    void Reset() override
    {
        Clear();
        mValues.clear();
        mTypes.clear();
    }

    int64_t Int(int column) const override
    {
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
        if (!mResult || mRow >= PQntuples(mResult) || column < 0 || column >= PQnfields(mResult)) return nullptr;
        if (PQgetisnull(mResult, mRow, column)) return nullptr;
        return PQgetvalue(mResult, mRow, column);
    }
    void Clear()
    {
        if (mResult) PQclear(mResult);
        mResult = nullptr;
        mRow = 0;
    }

    PgConnection& mConn;
    std::string mSql;
    std::vector<std::optional<std::string>> mValues;
    std::vector<Oid> mTypes;
    PGresult* mResult = nullptr;
    int mRow = 0;
};

std::unique_ptr<StatementBackend> PgConnection::Prepare(std::string_view sql)
{
    return std::make_unique<PgStatement>(*this, sql);
}

} // namespace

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
    Exec("SELECT pg_advisory_xact_lock(7263110)");
}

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

std::unique_ptr<Database> OpenDatabase(const std::string& url, size_t poolSize)
{
    if (IsPostgresUrl(url)) return std::make_unique<PostgresDatabase>(url, poolSize);
    return OpenSqlite(url, poolSize);
}

} // namespace rp::server
