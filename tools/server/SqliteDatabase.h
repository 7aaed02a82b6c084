#pragma once

#include "server/Database.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rp::server {

// One SQLite file in WAL mode with synchronous=NORMAL and foreign keys on.
class SqliteDatabase : public Database {
public:
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    Statement Prepare(std::string_view sql) override;
    void Exec(std::string_view sql) override;
    int64_t LastInsertId() const override;
    int Changes() const override;
    void Transaction(const std::function<void()>& fn) override;
    void Migrate() override;
    int SchemaVersion() override;

    // Prepared statements are kept for reuse by their SQL text.
    sqlite3_stmt* TakeStatement(std::string_view sql);
    void GiveBack(const std::string& sql, sqlite3_stmt* stmt);

private:
    sqlite3* mDb = nullptr;
    std::mutex mCacheMutex;
    std::unordered_map<std::string, std::vector<sqlite3_stmt*>> mCache;
};

} // namespace rp::server
