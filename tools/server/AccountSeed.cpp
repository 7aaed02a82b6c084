/*
 * Turns a JSON description of an account into rows: the user, its default goods, and a record and
 * best score for the songs it has passed. The id returned by the first insert keys the later
 * statements, so that insert has to come first. The cargo, songs and courses tables must be filled
 * beforehand, because the statements select from them.
 */
#include "server/AccountSeed.h"

#include "server/PasswordHasher.h"

namespace rp::server {

void SeedDemoAccount(Database& db, const nlohmann::json& demo, int64_t now)
{
    PasswordHasher hasher;
    int64_t userId =
        db.QueryInt("INSERT INTO users(mobile, pwd_hash, nickname, score, created_at) VALUES (?, ?, ?, ?, ?) "
                    "RETURNING id",
                    demo.at("mobile").get<std::string>(), hasher.Hash(demo.at("password").get<std::string>()),
                    demo.value("nickname", std::string("演示同学")), demo.value("points", 0), now)
            .value_or(0);
    db.Run("INSERT INTO user_goods(user_id, cargo_id, bought_at) SELECT ?, id, ? FROM cargo WHERE is_default = 1 "
           "ON CONFLICT DO NOTHING",
           userId, now);
    // MIN(id) picks the lowest-numbered default item of each goods type, and COALESCE stores 0
    // when there is none.
    db.Run("UPDATE users SET bg_id = COALESCE((SELECT MIN(id) FROM cargo WHERE is_default = 1 AND goods_type = 2), 0), "
           "pet_id = COALESCE((SELECT MIN(id) FROM cargo WHERE is_default = 1 AND goods_type = 1), 0) WHERE id = ?",
           userId);
    for (const auto& played : demo.value("passed", nlohmann::json::array())) {
        int64_t song = played.at("song").get<int64_t>();
        int64_t fraction = played.value("fraction", 80);
        int64_t passRate = played.value("passRate", 90);
        // Course, level and type are copied from the catalogue by the SELECT, so an unknown song
        // id adds no record here.
        db.Run("INSERT INTO song_records(user_id, song_id, course_id, level_id, type, fraction, pass_rate, bpm, time, "
               "hits, "
               "created_at) SELECT ?, s.id, s.course_id, c.level_id, s.type, ?, ?, 80, 60, 64, ? FROM songs s "
               "JOIN courses c ON c.id = s.course_id WHERE s.id = ?",
               userId, fraction, passRate, now, song);
        // For a song listed twice, the later entry's values stay.
        db.Run(
            "INSERT INTO song_best(user_id, song_id, fraction, pass_rate, passed, achieved_at) VALUES (?, ?, ?, ?, 1, "
            "?) "
            "ON CONFLICT(user_id, song_id) DO UPDATE SET fraction = excluded.fraction, pass_rate = excluded.pass_rate, "
            "passed = 1, achieved_at = excluded.achieved_at",
            userId, song, fraction, passRate, now);
    }
}

} // namespace rp::server
