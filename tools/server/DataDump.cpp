/*
 * Moves a whole database through a text stream: a head line with format and schema, then one JSON
 * object per row naming its table. Export and Import both work from kTables, which fixes the order
 * of writing and the tables that are accepted. Import checks the head, insists on a target without
 * accounts or catalogue, and inserts the rows in stream order inside one transaction, so the order
 * of lines in a dump matters. Rows with unstorable text are skipped and reported; other errors end
 * the import.
 */
#include "server/DataDump.h"

#include "server/FieldChecks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <istream>
#include <map>
#include <ostream>
#include <set>
#include <vector>

namespace rp::server {

namespace {

// Export writes this into the first line and Import refuses a dump without it, so changing it
// shuts out existing dumps.
constexpr const char* kFormat = "rhythmpad-dump";

// In an order that writes every row after the rows it refers to.
const std::vector<std::string> kTables = {
    "settings",      "course_levels", "courses",     "songs",        "cargo",        "contacts",         "games",
    "users",         "user_devices",  "teachers",    "classes",      "class_pupils", "teacher_songs",    "sms_codes",
    "attempts",      "user_goods",    "messages",    "song_records", "song_best",    "practice_records", "homework",
    "homework_done", "game_levels",   "game_config", "pads",
};

// Tables whose ids the database counts out itself.
const std::vector<std::string> kCountedIds = {"users",    "contacts", "messages", "song_records", "practice_records",
                                              "homework", "attempts", "teachers", "classes"};

// The condition matches no row, so the statement yields only the table's column names, even for an
// empty table.
std::vector<std::string> ColumnsOf(Database& db, const std::string& table)
{
    // The table names are the server's own list; nothing from the dump is written into SQL text.
    Statement s = db.Prepare("SELECT * FROM " + table + " WHERE 1 = 0");
    s.Step();
    std::vector<std::string> columns;
    for (int i = 0; i < s.Columns(); ++i) columns.push_back(s.ColumnName(i));
    return columns;
}

} // namespace

void DataDump::Export(Database& db, std::ostream& out)
{
    // Held until the function returns, so it covers the whole transaction below.
    auto lease = db.Lock();
    // One snapshot for the whole dump, so that a purchase running meanwhile is in it whole or not at all.
    db.Transaction([&] {
        nlohmann::ordered_json head;
        head["format"] = kFormat;
        head["schema"] = db.SchemaVersion();
        out << head.dump() << '\n';
        for (const std::string& table : kTables) {
            // The catalogue stamp belongs to one database: the target makes its own.
            Statement s = db.Prepare("SELECT * FROM " + table +
                                     (table == "settings" ? " WHERE key <> 'catalogue-stamp'" : "") + " ORDER BY 1");
            while (s.Step()) {
                nlohmann::ordered_json row;
                for (int i = 0; i < s.Columns(); ++i) {
                    // The kind is asked for each value, not each column, and nulls are written
                    // out, so Import binds an explicit null instead of leaving the column to its
                    // default.
                    switch (s.Kind(i)) {
                        case ValueKind::Null:
                            row[s.ColumnName(i)] = nullptr;
                            break;
                        case ValueKind::Int:
                            row[s.ColumnName(i)] = s.Int(i);
                            break;
                        case ValueKind::Real:
                            row[s.ColumnName(i)] = s.Real(i);
                            break;
                        case ValueKind::Text:
                            row[s.ColumnName(i)] = s.Text(i);
                            break;
                    }
                }
                nlohmann::ordered_json line;
                line["table"] = table;
                line["row"] = std::move(row);
                // The output has no indentation and line breaks inside texts are escaped, so a row
                // stays on one line, as Import's getline needs. Bytes that are not valid UTF-8 are
                // replaced rather than throwing and cutting the dump short.
                out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
            }
        }
    });
}

bool DataDump::Import(Database& db, std::istream& in, std::string& error, std::vector<std::string>* skipped)
{
    // Runs first so that the column lists and the schema version read below describe the current
    // tables.
    db.Migrate();
    // Table and column names from the dump end up in SQL text further down, so they must match an
    // entry here exactly; values are bound instead.
    std::map<std::string, std::set<std::string>> known;
    for (const std::string& table : kTables) {
        auto columns = ColumnsOf(db, table);
        known[table] = std::set<std::string>(columns.begin(), columns.end());
    }
    std::string text;
    if (!std::getline(in, text)) {
        error = "the dump is empty";
        return false;
    }
    auto head = nlohmann::json::parse(text, nullptr, false);
    if (!head.is_object() || head.value("format", "") != kFormat) {
        error = "not a rhythmpad dump (first line)";
        return false;
    }
    // An older dump is accepted: its rows name only the columns they have, and the insert leaves
    // the others to the table's defaults.
    if (head.value("schema", 0) > db.SchemaVersion()) {
        error = "the dump comes from a newer server (schema " + std::to_string(head.value("schema", 0)) + ")";
        return false;
    }
    try {
        db.Transaction([&] {
            if (db.QueryInt("SELECT COUNT(*) FROM users").value_or(0) > 0 ||
                db.QueryInt("SELECT COUNT(*) FROM course_levels").value_or(0) > 0)
                throw std::runtime_error("the target already holds accounts or a catalogue; import into an empty one");
            // The seeding marker of an empty target gives way to the dump's.
            db.Run("DELETE FROM settings WHERE key <> 'catalogue-stamp'");
            int lineNumber = 1;
            bool ownGameConfig = true; // the target's default items, until the dump brings its own
            std::string line;
            while (std::getline(in, line)) {
                ++lineNumber;
                if (line.empty()) continue;
                auto entry = nlohmann::json::parse(line, nullptr, false);
                std::string where = "line " + std::to_string(lineNumber) + ": ";
                if (!entry.is_object() || !entry.contains("table") || !entry["table"].is_string() ||
                    !entry.contains("row") || !entry["row"].is_object())
                    throw std::runtime_error(where + "not a table row");
                std::string table = entry["table"].get<std::string>();
                auto columns = known.find(table);
                if (columns == known.end()) throw std::runtime_error(where + "unknown table " + table);
                // The defaults are deleted once, at the first game_config line; a second delete
                // would remove rows just imported. A dump without such lines leaves them in place.
                if (table == "game_config" && ownGameConfig) {
                    db.Run("DELETE FROM game_config");
                    ownGameConfig = false;
                }
                // A value no backend can keep, or a device identifier the server would refuse,
                // costs its row, not the whole move.
                std::string unstorable;
                // The whole row is checked before anything is inserted. If several columns fail,
                // the message names the last one.
                for (const auto& [name, value] : entry["row"].items()) {
                    if (!value.is_string()) continue;
                    const auto& text = value.get_ref<const std::string&>();
                    if (!FieldChecks::StorableText(text) || (name == "device_id" && !FieldChecks::ValidDeviceId(text)))
                        unstorable = name;
                }
                if (!unstorable.empty()) {
                    // The list is optional: with a null pointer the row is still left out, just
                    // without a message.
                    if (skipped)
                        skipped->push_back(where + table + "." + unstorable + " cannot be stored; row skipped");
                    continue;
                }
                // A row {"id": 3, "name": "A"} gives the names "id, name" and the marks "?, ?".
                std::string names, marks;
                for (const auto& [name, value] : entry["row"].items()) {
                    if (!columns->second.count(name))
                        throw std::runtime_error(where + "unknown column " + table + "." + name);
                    names += (names.empty() ? "" : ", ") + name;
                    marks += marks.empty() ? "?" : ", ?";
                }
                Statement s = db.Prepare("INSERT INTO " + columns->first + "(" + names + ") VALUES (" + marks + ")");
                // Parameters count from 1. The row is walked in the same key order as when the
                // names were joined, so each value meets its own column.
                int i = 1;
                for (const auto& [name, value] : entry["row"].items()) {
                    if (value.is_null())
                        s.BindNull(i);
                    else if (value.is_number_integer())
                        s.Bind(i, value.get<int64_t>());
                    else if (value.is_number())
                        s.Bind(i, value.get<double>());
                    else if (value.is_string())
                        s.Bind(i, value.get<std::string>());
                    else
                        throw std::runtime_error(where + "value of " + name + " is neither text nor a number");
                    ++i;
                }
                s.Run();
            }
            // The rows arrived with ids from the dump, so the database's own counters have to
            // catch up; otherwise a later insert could be given an id already in use.
            db.SyncIdCounters(kCountedIds);
        });
    } catch (const std::exception& e) {
        // Messages already added to skipped stay there when the import fails, so the list alone
        // does not show that rows were kept.
        error = e.what();
        return false;
    }
    return true;
}

} // namespace rp::server
