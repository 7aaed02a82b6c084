#pragma once

#include "server/Database.h"

struct sqlite3;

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

private:
    sqlite3* mDb = nullptr;
};

} // namespace rp::server
