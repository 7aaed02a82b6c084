#pragma once

#include "server/Database.h"

#include <string>

namespace rp::server {

// A PostgreSQL database reached through libpq. Transactions are serialisable and are run again
// when PostgreSQL reports a conflict with a concurrent transaction, so a rule checked inside one
// holds across every process on the same database.
class PostgresDatabase : public Database {
public:
    explicit PostgresDatabase(std::string url, size_t poolSize = 8);
    ~PostgresDatabase() override;

    Dialect Kind() const override { return Dialect::Postgres; }
    void SyncIdCounters(const std::vector<std::string>& tables) override;

protected:
    std::unique_ptr<Connection> Connect() override;
    void LockSchema() override;
    std::string RequireSql(std::string_view sql) const override;

private:
    std::string mUrl;
};

// "?" marks as "$1", "$2", … outside quoted text and identifiers.
std::string NumberPlaceholders(std::string_view sql);

} // namespace rp::server
