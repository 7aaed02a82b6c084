#include "server/SqliteDatabase.h"

#include <sqlite3.h>

namespace rp::server {

namespace {

void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw DatabaseError(std::string(what) + ": " + sqlite3_errmsg(db));
}

// Each step is applied once, in order; the number of a step is its place in this list.
const char* const kMigrations[] = {
    // 1: accounts and their devices
    R"SQL(
    CREATE TABLE users (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        mobile TEXT UNIQUE,
        apple_id TEXT UNIQUE,
        pwd_hash TEXT,
        nickname TEXT NOT NULL DEFAULT '',
        channel_id INTEGER NOT NULL DEFAULT 0,
        img_head TEXT NOT NULL DEFAULT '',
        score INTEGER NOT NULL DEFAULT 0 CHECK (score >= 0),
        bg_id INTEGER NOT NULL DEFAULT 0,
        pet_id INTEGER NOT NULL DEFAULT 0,
        pad_code TEXT NOT NULL DEFAULT '',
        midi_delay INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE user_devices (
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        device_id TEXT NOT NULL,
        added_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, device_id)
    );
    CREATE TABLE sms_codes (
        mobile TEXT NOT NULL,
        purpose INTEGER NOT NULL,
        code_hash TEXT NOT NULL,
        sent_at INTEGER NOT NULL,
        tries INTEGER NOT NULL DEFAULT 0,
        used INTEGER NOT NULL DEFAULT 0,
        PRIMARY KEY (mobile, purpose)
    );
    CREATE TABLE attempts (
        kind TEXT NOT NULL,
        key TEXT NOT NULL,
        at INTEGER NOT NULL
    );
    CREATE INDEX attempts_key ON attempts(kind, key, at);
    )SQL",
    // 2: catalogue, goods and the records kept per account
    R"SQL(
    CREATE TABLE course_levels (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL
    );
    CREATE TABLE courses (
        id INTEGER PRIMARY KEY,
        level_id INTEGER NOT NULL REFERENCES course_levels(id),
        name TEXT NOT NULL,
        serial INTEGER NOT NULL
    );
    CREATE TABLE songs (
        id INTEGER PRIMARY KEY,
        course_id INTEGER NOT NULL REFERENCES courses(id),
        type INTEGER NOT NULL,
        name TEXT NOT NULL,
        sort INTEGER NOT NULL,
        score_url TEXT NOT NULL DEFAULT '',
        audio_url TEXT NOT NULL DEFAULT '',
        points INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE cargo (
        id INTEGER PRIMARY KEY,
        type INTEGER NOT NULL,
        goods_type INTEGER NOT NULL DEFAULT 0,
        sort INTEGER NOT NULL DEFAULT 0,
        name TEXT NOT NULL,
        description TEXT NOT NULL DEFAULT '',
        img TEXT NOT NULL DEFAULT '',
        thumb TEXT NOT NULL DEFAULT '',
        price INTEGER NOT NULL CHECK (price >= 0),
        is_default INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE user_goods (
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        cargo_id INTEGER NOT NULL REFERENCES cargo(id),
        bought_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, cargo_id)
    );
    CREATE TABLE contacts (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        type INTEGER NOT NULL,
        contact TEXT NOT NULL
    );
    CREATE TABLE messages (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
        title TEXT NOT NULL,
        content TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE song_records (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        song_id INTEGER NOT NULL,
        course_id INTEGER NOT NULL,
        level_id INTEGER NOT NULL,
        type INTEGER NOT NULL,
        fraction INTEGER NOT NULL,
        pass_rate INTEGER NOT NULL,
        bpm REAL NOT NULL,
        time INTEGER NOT NULL,
        hits INTEGER NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX song_records_user ON song_records(user_id, song_id);
    CREATE TABLE song_best (
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        song_id INTEGER NOT NULL,
        fraction INTEGER NOT NULL,
        pass_rate INTEGER NOT NULL,
        passed INTEGER NOT NULL DEFAULT 0,
        achieved_at INTEGER NOT NULL,
        PRIMARY KEY (user_id, song_id)
    );
    CREATE INDEX song_best_rank ON song_best(song_id, fraction DESC, pass_rate DESC, achieved_at);
    CREATE TABLE practice_records (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        beats INTEGER NOT NULL,
        rhythm INTEGER NOT NULL,
        bpm INTEGER NOT NULL,
        count INTEGER NOT NULL,
        time INTEGER NOT NULL,
        early INTEGER NOT NULL,
        late INTEGER NOT NULL,
        right_count INTEGER NOT NULL,
        miss INTEGER NOT NULL,
        accuracy REAL NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX practice_records_user ON practice_records(user_id, id);
    CREATE TABLE homework (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        user_id INTEGER REFERENCES users(id) ON DELETE CASCADE,
        beats INTEGER NOT NULL,
        rhythm INTEGER NOT NULL,
        bpm INTEGER NOT NULL,
        time INTEGER NOT NULL,
        points INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE homework_done (
        homework_id INTEGER NOT NULL REFERENCES homework(id) ON DELETE CASCADE,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        accuracy REAL NOT NULL,
        done_at INTEGER NOT NULL,
        PRIMARY KEY (homework_id, user_id)
    );
    CREATE TABLE games (
        id INTEGER PRIMARY KEY,
        name TEXT NOT NULL,
        description TEXT NOT NULL DEFAULT '',
        img TEXT NOT NULL DEFAULT '',
        type INTEGER NOT NULL DEFAULT 0,
        level_count INTEGER NOT NULL DEFAULT 1,
        pass_score INTEGER NOT NULL DEFAULT 0
    );
    CREATE TABLE game_levels (
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        game_id INTEGER NOT NULL,
        level_id INTEGER NOT NULL,
        score INTEGER NOT NULL,
        passed INTEGER NOT NULL,
        PRIMARY KEY (user_id, game_id, level_id)
    );
    CREATE TABLE settings (
        key TEXT PRIMARY KEY,
        value TEXT NOT NULL
    );
    )SQL",
};

class SqliteStatement : public StatementBackend {
public:
    SqliteStatement(SqliteDatabase& owner, sqlite3* db, std::string_view sql)
        : mOwner(owner), mDb(db), mSql(sql), mStmt(owner.TakeStatement(sql))
    {
    }
    ~SqliteStatement() override { mOwner.GiveBack(mSql, mStmt); }

    void Bind(int index, int64_t value) override { Check(mDb, sqlite3_bind_int64(mStmt, index, value), "bind"); }
    void Bind(int index, double value) override { Check(mDb, sqlite3_bind_double(mStmt, index, value), "bind"); }
    void Bind(int index, std::string_view value) override
    {
        Check(mDb, sqlite3_bind_text(mStmt, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT), "bind");
    }
    void BindNull(int index) override { Check(mDb, sqlite3_bind_null(mStmt, index), "bind"); }

    bool Step() override
    {
        int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw DatabaseError(std::string("step: ") + sqlite3_errmsg(mDb));
    }

    void Reset() override
    {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }

    int64_t Int(int column) const override { return sqlite3_column_int64(mStmt, column); }
    double Real(int column) const override { return sqlite3_column_double(mStmt, column); }
    bool IsNull(int column) const override { return sqlite3_column_type(mStmt, column) == SQLITE_NULL; }
    std::string Text(int column) const override
    {
        const unsigned char* text = sqlite3_column_text(mStmt, column);
        if (!text) return {};
        return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(mStmt, column));
    }

private:
    SqliteDatabase& mOwner;
    sqlite3* mDb;
    std::string mSql;
    sqlite3_stmt* mStmt = nullptr;
};

} // namespace

std::unique_ptr<Database> OpenDatabase(const std::string& path) { return std::make_unique<SqliteDatabase>(path); }

Statement SqliteDatabase::Prepare(std::string_view sql)
{
    return Statement(std::make_unique<SqliteStatement>(*this, mDb, sql));
}

sqlite3_stmt* SqliteDatabase::TakeStatement(std::string_view sql)
{
    {
        std::lock_guard lock(mCacheMutex);
        auto it = mCache.find(std::string(sql));
        if (it != mCache.end() && !it->second.empty()) {
            sqlite3_stmt* stmt = it->second.back();
            it->second.pop_back();
            return stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    Check(mDb, sqlite3_prepare_v2(mDb, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr), "prepare");
    return stmt;
}

void SqliteDatabase::GiveBack(const std::string& sql, sqlite3_stmt* stmt)
{
    if (!stmt) return;
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    std::lock_guard lock(mCacheMutex);
    auto& free = mCache[sql];
    if (free.size() < 4) {
        free.push_back(stmt);
        return;
    }
    sqlite3_finalize(stmt);
}

SqliteDatabase::SqliteDatabase(const std::string& path)
{
    int rc = sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        mDb = nullptr;
        throw DatabaseError("cannot open " + path + ": " + message);
    }
    sqlite3_busy_timeout(mDb, 5000);
    Exec("PRAGMA journal_mode=WAL");
    Exec("PRAGMA synchronous=NORMAL");
    Exec("PRAGMA foreign_keys=ON");
}

SqliteDatabase::~SqliteDatabase()
{
    for (auto& [sql, statements] : mCache)
        for (sqlite3_stmt* stmt : statements) sqlite3_finalize(stmt);
    sqlite3_close(mDb);
}

void SqliteDatabase::Exec(std::string_view sql)
{
    std::string text(sql);
    char* error = nullptr;
    int rc = sqlite3_exec(mDb, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError(message);
    }
}

int64_t SqliteDatabase::LastInsertId() const { return sqlite3_last_insert_rowid(mDb); }
int SqliteDatabase::Changes() const { return sqlite3_changes(mDb); }

void SqliteDatabase::Transaction(const std::function<void()>& fn)
{
    auto lock = Lock();
    Exec("BEGIN IMMEDIATE");
    try {
        fn();
        Exec("COMMIT");
    } catch (...) {
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int SqliteDatabase::SchemaVersion()
{
    auto lock = Lock();
    Exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_at INTEGER NOT NULL)");
    return static_cast<int>(QueryInt("SELECT MAX(version) FROM schema_migrations").value_or(0));
}

void SqliteDatabase::Migrate()
{
    auto lock = Lock();
    int current = SchemaVersion();
    int count = static_cast<int>(std::size(kMigrations));
    for (int version = current + 1; version <= count; ++version) {
        Transaction([&] {
            Exec(kMigrations[version - 1]);
            Run("INSERT INTO schema_migrations(version, applied_at) VALUES (?, strftime('%s','now'))", version);
        });
    }
}

} // namespace rp::server
