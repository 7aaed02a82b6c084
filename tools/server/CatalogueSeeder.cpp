/*
 * Reads catalogue.json from the content directory and writes its entries to the database in one
 * transaction; scores, audio and pictures go through an AssetStore, and the paths it returns land
 * in the rows. ScoreFromPattern turns each song's written drum part into score JSON, asking
 * PitchOf for the stroke and TicksOf for the length of each token. That score is encrypted before
 * it is stored, and it also drives the rendered audio when a song names no audio file and
 * rendering is switched on. A settings row written last marks the work as done, so later calls
 * return at once.
 */
#include "server/CatalogueSeeder.h"
#include "server/PadCodes.h"

#include "server/AccountSeed.h"
#include "server/AssetStore.h"
#include "server/Crypto.h"
#include "server/PasswordHasher.h"
#include "server/ServerFiles.h"
#include "server/ServerLog.h"
#include "server/SongRenderer.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace rp::server {

namespace {

// Stroke kinds of the score format by their written letter; ">" marks an accent.
int PitchOf(char hand, bool accent)
{
    // The accent changes the result for L, R and X only; F, ~ and - give the same number with or
    // without it. An unknown letter gives -1, which the caller reports as a bad note.
    switch (hand) {
        case 'L':
            return accent ? 12 : 13;
        case 'R':
            return accent ? 14 : 15;
        case 'X':
            return accent ? 50 : 38;
        case 'F':
            return 39;
        case '~':
            return 37;
        case '-':
            // Zero passes the caller's check, which refuses only negative pitches. So "-2" is
            // listed with pitch 0 and still moves the time on by 960 ticks.
            return 0;
        default:
            return -1;
    }
}

// "4" quarter, "8." dotted eighth, "8t" eighth triplet, "2_4" a half tied to a quarter.
int TicksOf(const std::string& text)
{
    int total = 0;
    // getline returns no empty last part after a closing '_', so "4_" would pass as "4" if it were
    // not refused here.
    if (text.empty() || text.back() == '_') return -1;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '_')) {
        // A leading or doubled '_' gives an empty part, and back() below needs at least one
        // character.
        if (part.empty()) return -1;
        bool dotted = part.back() == '.';
        bool triplet = part.back() == 't';
        if (dotted || triplet) part.pop_back();
        int value = 0;
        try {
            // stoi throws when no digits are left, as for a lone "." after its mark is removed;
            // that becomes -1 like other bad lengths.
            value = std::stoi(part);
        } catch (...) {
            return -1;
        }
        // Besides limiting the note values, this keeps zero out of the division below.
        if (value != 1 && value != 2 && value != 4 && value != 8 && value != 16 && value != 32) return -1;
        // A whole note is 1920 ticks, which keeps every allowed value exact in integers: "8" is
        // 240, "8." is 360, "8t" is 160, and "2_4" adds 960 and 480 to 1440.
        int ticks = 1920 / value;
        if (dotted) ticks = ticks * 3 / 2;
        if (triplet) ticks = ticks * 2 / 3;
        total += ticks;
    }
    return total;
}

} // namespace

std::optional<nlohmann::ordered_json> CatalogueSeeder::ScoreFromPattern(const nlohmann::json& song, std::string& error)
{
    // Absent fields take these defaults, but a field of the wrong JSON type throws instead of
    // setting error; SeedIfEmpty catches that.
    double bpm = song.value("bpm", 80.0);
    double offset = song.value("offset", 0.0);
    int numerator = song.value("numerator", 4);
    int denominator = song.value("denominator", 4);
    std::string notes = song.value("notes", "");
    if (bpm <= 0 || numerator <= 0 || (denominator != 2 && denominator != 4 && denominator != 8)) {
        error = "bad tempo or time signature";
        return std::nullopt;
    }
    // The tempo counts beats of the denominator's note value. At 80 bpm in x/4 a beat is 480 ticks
    // and 0.75 s, so one tick is 0.0015625 s; in x/8 a beat is 240 ticks.
    double secondsPerTick = 60.0 / bpm / (1920.0 / denominator);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    int64_t ticks = 0;
    std::stringstream tokens(notes);
    std::string token;
    while (tokens >> token) {
        // Bar lines are for the reader only; the lengths between them are not added up against the
        // time signature.
        if (token == "|") continue;
        bool accent = token.size() > 1 && token[1] == '>';
        int pitch = PitchOf(token[0], accent);
        // The length starts after the letter and the optional '>': "X>2" passes "2", and a bare
        // "R" passes an empty text, which TicksOf refuses.
        int length = TicksOf(token.substr(accent ? 2 : 1));
        if (pitch < 0 || length <= 0) {
            error = "bad note \"" + token + "\"";
            return std::nullopt;
        }
        nlohmann::ordered_json note;
        note["Pitch"] = pitch;
        note["Duration"] = length;
        // Each time is worked out from the whole tick count, so rounding to four decimals does not
        // build up from note to note. With offset 1 at 80 bpm, a note after one quarter starts at
        // 1 + 480 * 0.0015625 = 1.75.
        note["Time"] = std::round((offset + ticks * secondsPerTick) * 10000.0) / 10000.0;
        list.push_back(note);
        ticks += length;
    }
    nlohmann::ordered_json score;
    score["BPM"] = bpm;
    score["StartOffset"] = offset;
    score["TimeSignature"] = {{"Numerator", numerator}, {"Denominator", denominator}};
    score["Notes"] = list;
    return score;
}

bool CatalogueSeeder::SeedIfEmpty(std::string& error)
{
    // The marker decides, not the tables: once it is set, the catalogue is not even read, so later
    // edits to catalogue.json have no effect here.
    if (mDb.QueryInt("SELECT 1 FROM settings WHERE key = 'catalogue-seeded'")) return true;
    fs::path root = mConfig.ContentDir;
    auto text = ReadFile(root / "catalogue.json");
    if (!text) {
        error = "cannot read " + (root / "catalogue.json").string();
        return false;
    }
    // With exceptions off, broken JSON gives a discarded value, which fails the object test below
    // just as an array would.
    nlohmann::json cat = nlohmann::json::parse(*text, nullptr, false);
    if (!cat.is_object()) {
        error = "catalogue.json is not a JSON object";
        return false;
    }
    AssetStore assets(mConfig.AssetDir(), "");
    int64_t now = NowSeconds();
    try {
        // An entry without a picture stores an empty path, while a named picture that cannot be
        // read throws and ends the import.
        auto picture = [&](const nlohmann::json& item, const char* key) -> std::string {
            std::string name = item.value(key, "");
            if (name.empty()) return {};
            auto bytes = ReadFile(root / "pictures" / name);
            if (!bytes) throw std::runtime_error("missing picture " + name);
            return assets.Put("thumb", *bytes, fs::path(name).extension().string());
        };
        // Returning from the lambda ends only the transaction, so this flag tells the code after
        // it to skip the import message.
        bool already = false;
        mDb.Transaction([&] {
            // Asked again inside: another process starting on the same database may have seeded it meanwhile.
            already = mDb.QueryInt("SELECT 1 FROM settings WHERE key = 'catalogue-seeded'").has_value();
            if (already) return;
            // Levels come before courses and courses before songs, because each row refers to an
            // id from the table before it. Keys read with at() are required and throw when absent;
            // those read with value() are optional.
            for (const auto& level : cat.at("levels"))
                mDb.Run("INSERT INTO course_levels(id, name) VALUES (?, ?)", level.at("id").get<int64_t>(),
                        level.at("name").get<std::string>());
            for (const auto& course : cat.at("courses"))
                mDb.Run("INSERT INTO courses(id, level_id, name, serial) VALUES (?, ?, ?, ?)",
                        course.at("id").get<int64_t>(), course.at("level").get<int64_t>(),
                        course.at("name").get<std::string>(), course.at("serial").get<int64_t>());
            for (const auto& song : cat.at("songs")) {
                std::string scoreError;
                auto score = ScoreFromPattern(song, scoreError);
                if (!score)
                    throw std::runtime_error("song " + song.value("name", std::string("?")) + ": " + scoreError);
                // The stored score is the JSON text encrypted with the configured key and then
                // Base64 encoded, so a reader must undo the two steps in reverse order.
                auto cipher = Aes128EcbEncrypt(score->dump(), mConfig.ScoreKey);
                if (!cipher) throw std::runtime_error("the score key must be 16 characters");
                std::string scorePath = assets.Put("score", Base64Encode(*cipher), ".json");
                std::string audioPath;
                // A named audio file wins over rendering. With neither a file nor rendering, the
                // path stays empty and the song is still inserted.
                if (std::string audio = song.value("audio", ""); !audio.empty()) {
                    auto bytes = ReadFile(root / "audio" / audio);
                    if (!bytes) throw std::runtime_error("missing audio " + audio);
                    audioPath = assets.Put("audio", *bytes, ".mp3");
                } else if (mConfig.RenderSongAudio) {
                    auto mp3 = SongRenderer::EncodeMp3(SongRenderer::Render(*score));
                    if (!mp3)
                        throw std::runtime_error("cannot encode the audio of " + song.value("name", std::string("?")));
                    audioPath = assets.Put("audio", *mp3, ".mp3");
                }
                mDb.Run("INSERT INTO songs(id, course_id, type, name, sort, score_url, audio_url, points) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        song.at("id").get<int64_t>(), song.at("course").get<int64_t>(), song.at("type").get<int64_t>(),
                        song.at("name").get<std::string>(), song.at("sort").get<int64_t>(), scorePath, audioPath,
                        song.value("points", 5));
            }
            for (const auto& c : cat.at("cargo"))
                mDb.Run(
                    "INSERT INTO cargo(id, type, goods_type, sort, name, description, img, thumb, price, is_default) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    c.at("id").get<int64_t>(), c.at("type").get<int64_t>(), c.value("goodsType", 0), c.value("sort", 0),
                    c.at("name").get<std::string>(), c.value("desc", ""), picture(c, "img"), picture(c, "thumb"),
                    c.at("price").get<int64_t>(), c.value("default", false) ? 1 : 0);
            for (const auto& c : cat.at("contacts"))
                mDb.Run("INSERT INTO contacts(type, contact) VALUES (?, ?)", c.at("type").get<int64_t>(),
                        c.at("contact").get<std::string>());
            for (const auto& m : cat.at("messages"))
                mDb.Run("INSERT INTO messages(title, content, created_at) VALUES (?, ?, ?)",
                        m.at("title").get<std::string>(), m.at("content").get<std::string>(), now);
            // Games, homework and pads may be left out of the catalogue: the default empty array
            // makes the loop run zero times.
            for (const auto& g : cat.value("games", nlohmann::json::array()))
                mDb.Run("INSERT INTO games(id, name, description, img, type, level_count) VALUES (?, ?, ?, ?, ?, ?)",
                        g.at("id").get<int64_t>(), g.at("name").get<std::string>(), g.value("desc", ""),
                        picture(g, "img"), g.value("type", 0), g.value("levels", 1));
            for (const auto& h : cat.value("homework", nlohmann::json::array()))
                mDb.Run("INSERT INTO homework(beats, rhythm, bpm, time, points, created_at) VALUES (?, ?, ?, ?, ?, ?)",
                        h.at("beats").get<int64_t>(), h.at("rhythm").get<int64_t>(), h.at("bpm").get<int64_t>(),
                        h.at("time").get<int64_t>(), h.value("points", 10), now);
            for (const auto& code : cat.value("pads", nlohmann::json::array()))
                AddPad(mDb, code.get<std::string>(), now);
            if (cat.contains("demo")) SeedDemoAccount(mDb, cat.at("demo"), now);
            // Written after everything else, so an exception in any earlier step leaves the marker
            // unset and the next call tries again.
            mDb.Run("INSERT INTO settings(key, value) VALUES ('catalogue-seeded', ?)", std::to_string(now));
        });
        if (already) return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    ServerLog::Info("demo catalogue imported from " + root.string());
    return true;
}

} // namespace rp::server
