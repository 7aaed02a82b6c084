/*
 * Keeps the database schema as an ordered list of SQL steps in SQLite's wording and hands it out
 * as text for either backend; running the steps is left to the caller. MigrationSteps walks the
 * list: ordinary steps go out as written or through ToPostgres, while a null entry and the address
 * of kRequireFunction stand for steps that CatalogueStampStep and RequireStep write per dialect.
 * Both backends get the same number of steps in the same places. As a step's place is its number
 * and it is applied once, changes to the schema belong in new entries at the end.
 */
#include "server/Migrations.h"

#include <regex>

namespace rp::server {

namespace {

// Marks the step whose text RequireStep() gives.
const char kRequireFunction[] = "require function";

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
    // 3: failed tries get ids of their own, so a try reserved before a slow password check can be taken back
    R"SQL(
    CREATE TABLE attempts_new (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        kind TEXT NOT NULL,
        key TEXT NOT NULL,
        at INTEGER NOT NULL
    );
    INSERT INTO attempts_new(kind, key, at) SELECT kind, key, at FROM attempts;
    DROP TABLE attempts;
    ALTER TABLE attempts_new RENAME TO attempts;
    CREATE INDEX attempts_key ON attempts(kind, key, at);
    )SQL",
    // 4: the catalogue stamp, written per dialect since triggers have no common form (CatalogueStampStep)
    nullptr,
    // 5: the game channel's configuration items, sent to every connected app
    R"SQL(
    CREATE TABLE game_config (
        code TEXT PRIMARY KEY,
        is_open INTEGER NOT NULL DEFAULT 1,
        param TEXT NOT NULL DEFAULT ''
    );
    INSERT INTO game_config(code, is_open, param) VALUES ('Heartbeat', 1, '30');
    )SQL",
    // 6: how a run's strokes sat against the notes (mean and spread in ms, the 10 ms histogram);
    // empty for runs of clients that send none
    R"SQL(
    ALTER TABLE song_records ADD COLUMN timing_mean REAL;
    ALTER TABLE song_records ADD COLUMN timing_spread REAL;
    ALTER TABLE song_records ADD COLUMN timing_histogram TEXT;
    )SQL",
    // 7: teachers, their browser sessions, classes and the songs they uploaded
    R"SQL(
    CREATE TABLE teachers (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        name TEXT NOT NULL UNIQUE,
        pwd_hash TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE TABLE teacher_sessions (
        token_hash TEXT PRIMARY KEY,
        teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
        csrf TEXT NOT NULL,
        created_at INTEGER NOT NULL,
        seen_at INTEGER NOT NULL
    );
    CREATE INDEX teacher_sessions_seen ON teacher_sessions(seen_at);
    CREATE TABLE classes (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        teacher_id INTEGER NOT NULL REFERENCES teachers(id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        created_at INTEGER NOT NULL
    );
    CREATE INDEX classes_teacher ON classes(teacher_id);
    CREATE TABLE class_pupils (
        class_id INTEGER NOT NULL REFERENCES classes(id) ON DELETE CASCADE,
        user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
        added_at INTEGER NOT NULL,
        PRIMARY KEY (class_id, user_id)
    );
    CREATE INDEX class_pupils_user ON class_pupils(user_id);
    ALTER TABLE homework ADD COLUMN class_id INTEGER REFERENCES classes(id) ON DELETE SET NULL;
    ALTER TABLE homework ADD COLUMN due_at INTEGER;
    CREATE TABLE teacher_songs (
        song_id INTEGER PRIMARY KEY,
        teacher_id INTEGER REFERENCES teachers(id) ON DELETE SET NULL,
        file_name TEXT NOT NULL,
        strokes INTEGER NOT NULL,
        seconds INTEGER NOT NULL,
        created_at INTEGER NOT NULL
    );
    )SQL",
    // 8: the practice pads whose codes bind to an account
    R"SQL(
    CREATE TABLE pads (
        code TEXT PRIMARY KEY,
        added_at INTEGER NOT NULL
    );
    )SQL",
    // 9: the check that travels with a call's statements (Database::Require)
    kRequireFunction,
};

// The tables whose rows the server processes keep in memory; any write to them gives the catalogue
// a new stamp, so every process reloads it, whoever wrote (seeding, an import, an edit by hand).
const char* const kStampedTables[] = {"course_levels", "courses", "songs"};

// Builds step 4: a first stamp, then triggers that replace it on each write to a stamped table. It
// relies on step 2 having created settings and the three catalogue tables. The triggers write to
// settings, which is not a stamped table, so they do not set each other off. Trigger and function
// bodies contain semicolons of their own, so the text cannot be cut into statements at every
// semicolon.
std::string CatalogueStampStep(Database::Dialect dialect)
{
    std::string text;
    if (dialect == Database::Dialect::Sqlite) {
        // One statement serves as both the first stamp and the body of every SQLite trigger, which
        // is why it ends in its own semicolon: SQLite wants one before END. REPLACE relies on key
        // being the primary key of settings, so the old stamp gives way instead of a second row
        // appearing.
        const char* fresh = "REPLACE INTO settings(key, value) VALUES ('catalogue-stamp', lower(hex(randomblob(8))));";
        text = fresh;
        // An SQLite trigger names a single event, so three tables and three events make nine
        // triggers, such as songs_stamp_INSERT. They fire per row: an insert of 100 songs draws
        // 100 stamps, of which the last one stays.
        for (const char* table : kStampedTables)
            for (const char* event : {"INSERT", "UPDATE", "DELETE"})
                text += std::string("\nCREATE TRIGGER ") + table + "_stamp_" + event + " AFTER " + event + " ON " +
                        table + " BEGIN " + fresh + " END;";
        return text;
    }
    // A random stamp, not a counter: an import brings another database's settings along.
    text =
        "INSERT INTO settings(key, value) VALUES ('catalogue-stamp', md5(random()::text));\n"
        "CREATE FUNCTION catalogue_stamp() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $$ BEGIN "
        "INSERT INTO settings(key, value) VALUES ('catalogue-stamp', md5(random()::text || clock_timestamp()::text)) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value; RETURN NULL; END $$;";
    // One trigger per table is enough here, as PostgreSQL lets a trigger name several events. It
    // has to be a statement trigger because TRUNCATE has no row form; a bulk write thus draws one
    // stamp per statement, and a statement that touches no row draws one too. The function's NULL
    // result is ignored after a statement. It keeps the search path in force when it was created,
    // so it finds settings whatever path the writing session uses.
    for (const char* table : kStampedTables)
        text += std::string("\nCREATE TRIGGER ") + table + "_stamp AFTER INSERT OR UPDATE OR DELETE OR TRUNCATE ON " +
                table + " FOR EACH STATEMENT EXECUTE FUNCTION catalogue_stamp();";
    return text;
}

// PostgreSQL raises RP001 when a check fails, so the statements sent with it are skipped and undone;
// SQLite runs each check by itself and needs nothing.
std::string RequireStep(Database::Dialect dialect)
{
    // A statement without effect holds the place, so that step 9 exists for both backends and
    // later steps keep the same number in each.
    if (dialect == Database::Dialect::Sqlite) return "SELECT 1";
    // IS NOT TRUE makes a NULL fail like a false, for instance when the checked subquery finds no
    // row; a plain NOT would give NULL, and IF would let it through. Returning TRUE lets the check
    // stand as an expression in a SELECT.
    return "CREATE FUNCTION rp_require(ok BOOLEAN) RETURNS BOOLEAN LANGUAGE plpgsql AS $$ BEGIN "
           "IF ok IS NOT TRUE THEN RAISE EXCEPTION 'check failed' USING ERRCODE = 'RP001'; END IF; "
           "RETURN TRUE; END $$;";
}

} // namespace

// Replaces whole upper-case words in the text without parsing it, so a quoted value containing
// INTEGER or REAL would be changed as well. Everything else in a shared step has to be SQL that
// both backends accept.
std::string ToPostgres(std::string_view sqliteText)
{
    std::string text(sqliteText);
    // Has to come before the plain INTEGER rule, which would otherwise leave "BIGINT PRIMARY KEY
    // AUTOINCREMENT", a form PostgreSQL rejects. The words must be parted by single blanks to
    // match. BY DEFAULT still lets a row bring its own id, but such an id does not move the
    // identity sequence forward.
    text = std::regex_replace(text, std::regex(R"(\bINTEGER PRIMARY KEY AUTOINCREMENT\b)"),
                              "BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    // PostgreSQL's INTEGER ends at 2147483647, while SQLite's holds 64 bits. A key without
    // AUTOINCREMENT, such as songs.id, becomes a plain BIGINT key: SQLite would fill in a missing
    // id, PostgreSQL does not, so inserts must give one.
    text = std::regex_replace(text, std::regex(R"(\bINTEGER\b)"), "BIGINT");
    // PostgreSQL's REAL has 4 bytes and would round values that SQLite keeps in 8.
    text = std::regex_replace(text, std::regex(R"(\bREAL\b)"), "DOUBLE PRECISION");
    return text;
}

// Returns one text per entry of kMigrations in list order, so element 0 is step 1 and element 3 is
// the stamp step.
std::vector<std::string> MigrationSteps(Database::Dialect dialect)
{
    std::vector<std::string> steps;
    for (const char* step : kMigrations) {
        // The null test comes first because a std::string must not be built from a null pointer.
        // The other marker is recognised by its address, not its text, so the list has to name
        // kRequireFunction itself; a literal with the same words could be sent out as SQL.
        if (!step)
            steps.push_back(CatalogueStampStep(dialect));
        else if (step == kRequireFunction)
            steps.push_back(RequireStep(dialect));
        else
            steps.push_back(dialect == Database::Dialect::Postgres ? ToPostgres(step) : step);
    }
    return steps;
}

} // namespace rp::server
