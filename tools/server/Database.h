#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rp::server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One prepared statement; values are always bound, never spliced into the SQL text.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value);
    Statement& Bind(int index, std::string_view value);
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& BindNull(int index);

    template <typename... Args>
    Statement& BindAll(const Args&... args)
    {
        int i = 1;
        (Bind(i++, args), ...);
        return *this;
    }

    // True while a row is available.
    bool Step();
    void Run() { while (Step()) {} }
    void Reset();

    int64_t Int(int column) const;
    double Real(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

private:
    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
};

// A single SQLite connection, guarded by one lock; callers hold it through Lock().
class Database {
public:
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mMutex); }

    Statement Prepare(std::string_view sql) { return Statement(mDb, sql); }
    void Exec(std::string_view sql);
    int64_t LastInsertId() const;
    int Changes() const;

    // Runs fn inside BEGIN IMMEDIATE ... COMMIT; rolls back when fn throws.
    void Transaction(const std::function<void()>& fn);

    // Applies the schema steps not yet recorded in the migrations table.
    void Migrate();
    int SchemaVersion();

    template <typename... Args>
    std::optional<int64_t> QueryInt(std::string_view sql, const Args&... args)
    {
        Statement s = Prepare(sql);
        s.BindAll(args...);
        if (s.Step() && !s.IsNull(0)) return s.Int(0);
        return std::nullopt;
    }

    template <typename... Args>
    void Run(std::string_view sql, const Args&... args)
    {
        Statement s = Prepare(sql);
        s.BindAll(args...);
        s.Run();
    }

private:
    sqlite3* mDb = nullptr;
    std::recursive_mutex mMutex;
};

} // namespace rp::server
