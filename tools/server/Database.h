#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rp::server {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a storage backend gives one prepared statement.
class StatementBackend {
public:
    virtual ~StatementBackend() = default;
    virtual void Bind(int index, int64_t value) = 0;
    virtual void Bind(int index, double value) = 0;
    virtual void Bind(int index, std::string_view value) = 0;
    virtual void BindNull(int index) = 0;
    virtual bool Step() = 0;
    virtual void Reset() = 0;
    virtual int64_t Int(int column) const = 0;
    virtual double Real(int column) const = 0;
    virtual std::string Text(int column) const = 0;
    virtual bool IsNull(int column) const = 0;
};

// One prepared statement; values are always bound, never spliced into the SQL text.
class Statement {
public:
    explicit Statement(std::unique_ptr<StatementBackend> backend) : mBackend(std::move(backend)) {}

    Statement& Bind(int index, int64_t value) { mBackend->Bind(index, value); return *this; }
    Statement& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    Statement& Bind(int index, double value) { mBackend->Bind(index, value); return *this; }
    Statement& Bind(int index, std::string_view value) { mBackend->Bind(index, value); return *this; }
    Statement& Bind(int index, const char* value) { return Bind(index, std::string_view(value)); }
    Statement& Bind(int index, const std::string& value) { return Bind(index, std::string_view(value)); }
    Statement& BindNull(int index) { mBackend->BindNull(index); return *this; }

    template <typename... Args>
    Statement& BindAll(const Args&... args)
    {
        int i = 1;
        (Bind(i++, args), ...);
        return *this;
    }

    // True while a row is available.
    bool Step() { return mBackend->Step(); }
    void Run() { while (Step()) {} }
    void Reset() { mBackend->Reset(); }

    int64_t Int(int column) const { return mBackend->Int(column); }
    double Real(int column) const { return mBackend->Real(column); }
    std::string Text(int column) const { return mBackend->Text(column); }
    bool IsNull(int column) const { return mBackend->IsNull(column); }

private:
    std::unique_ptr<StatementBackend> mBackend;
};

// The server's storage: one connection guarded by one lock, which callers hold through Lock().
// SQLite is the backend that ships; another SQL server can follow behind the same interface.
class Database {
public:
    virtual ~Database() = default;

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mMutex); }

    virtual Statement Prepare(std::string_view sql) = 0;
    virtual void Exec(std::string_view sql) = 0;
    virtual int64_t LastInsertId() const = 0;
    virtual int Changes() const = 0;

    // Runs fn inside one transaction that holds the write lock from its start; rolls back when fn throws.
    virtual void Transaction(const std::function<void()>& fn) = 0;

    // Applies the schema steps not yet recorded in the migrations table.
    virtual void Migrate() = 0;
    virtual int SchemaVersion() = 0;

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

protected:
    std::recursive_mutex mMutex;
};

// Opens the storage named by a path (an SQLite file).
std::unique_ptr<Database> OpenDatabase(const std::string& path);

} // namespace rp::server
