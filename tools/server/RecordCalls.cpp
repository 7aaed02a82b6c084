// Practice records, homework, statistics and the instrument delay.
#include "server/ApiServer.h"

#include <algorithm>
#include <cmath>

namespace rp::server {

namespace {

// Reached at 30 minutes; longer practice in one record earns nothing more.
constexpr int kMaxPracticePointsPerRecord = 30;
constexpr int64_t kMaxSeconds = 24 * 3600;
constexpr int64_t kMaxCount = 1000000;
constexpr int kMaxDelayMs = 2000;

// One row for practice_records. The practice calls fill it from the form; the homework call takes
// the settings from the homework row instead.
struct Practice {
    int64_t Beats = 0, Rhythm = 0, Bpm = 0, Count = 0, Time = 0, Early = 0, Late = 0, Right = 0, Miss = 0;
    double Accuracy = 0;
};

// Both ends are included.
bool InRange(int64_t v, int64_t lo, int64_t hi)
{
    return v >= lo && v <= hi;
}

// Reads the counters the practice and homework calls share; false when one is missing or out of range.
bool ReadCounts(const FormBody& form, Practice& p, const char* accuracyName)
{
    // The accuracy field's name is a parameter because the calls spell it differently. NaN fails
    // both comparisons below, so it is refused as well.
    auto early = form.Int("EarlyCount"), late = form.Int("LateCount"), right = form.Int("RightCount"),
         miss = form.Int("MissCount");
    auto accuracy = form.Real(accuracyName);
    if (!early || !late || !right || !miss || !accuracy) return false;
    p.Early = *early;
    p.Late = *late;
    p.Right = *right;
    p.Miss = *miss;
    p.Accuracy = *accuracy;
    return InRange(p.Early, 0, kMaxCount) && InRange(p.Late, 0, kMaxCount) && InRange(p.Right, 0, kMaxCount) &&
           InRange(p.Miss, 0, kMaxCount) && p.Accuracy >= 0 && p.Accuracy <= 100;
}

// Zero is accepted for every setting. On false, p may already hold the rejected values, so callers
// must not store it.
bool ReadSettings(const FormBody& form, Practice& p)
{
    auto beats = form.Int("Beats"), rhythm = form.Int("Rhythm"), bpm = form.Int("Bpm"), time = form.Int("Time");
    if (!beats || !rhythm || !bpm || !time) return false;
    p.Beats = *beats;
    p.Rhythm = *rhythm;
    p.Bpm = *bpm;
    p.Time = *time;
    return InRange(p.Beats, 0, 64) && InRange(p.Rhythm, 0, 64) && InRange(p.Bpm, 0, 1000) &&
           InRange(p.Time, 0, kMaxSeconds);
}

// Two decimals, so the reply carries "90.91" rather than the digits of a float.
double RoundAccuracy(double value)
{
    // Used for replies only; the table keeps the accuracy as it was sent.
    return std::round(value * 100.0) / 100.0;
}

} // namespace

namespace {

// Takes no lock itself: callers hold Lock() or are inside a Transaction().
void InsertPractice(Database& db, int64_t userId, const Practice& p, int64_t now)
{
    db.Run("INSERT INTO practice_records(user_id, beats, rhythm, bpm, count, time, early, late, right_count, miss, "
           "accuracy, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
           userId, p.Beats, p.Rhythm, p.Bpm, p.Count, p.Time, p.Early, p.Late, p.Right, p.Miss, p.Accuracy, now);
}

} // namespace

Reply ApiServer::GameRecordpracticeadd(const ApiRequest& r)
{
    Practice p;
    if (!ReadSettings(r.Form, p) || !ReadCounts(r.Form, p, "Accuracy")) return Reply::Fail(SysCode::ValueOutOfRange);
    // Added up here rather than read from the form: 3 early, 2 late, 40 right and 5 missed give
    // 50.
    p.Count = p.Early + p.Late + p.Right + p.Miss;
    // Declared outside the transaction because its value is read after the commit.
    Database::QueuedInt score;
    mDb->Transaction([&] {
        InsertPractice(*mDb, r.UserId, p, r.Now);
        // One point per full minute of practice.
        int points = static_cast<int>(std::min<int64_t>(p.Time / 60, kMaxPracticePointsPerRecord));
        // 59 seconds give 0 points and no UPDATE, 150 seconds give 2, and an hour gives 60, cut to
        // 30.
        if (points > 0) mDb->Run("UPDATE users SET score = score + ? WHERE id = ?", points, r.UserId);
        // Queued behind the UPDATE in the same transaction, so the score already includes the new
        // points.
        score = mDb->QueueInt("SELECT score FROM users WHERE id = ?", r.UserId); // sent with the commit
    });
    Json j = Reply::Success();
    j["Score"] = static_cast<int>(score.Get().value_or(0));
    return Reply::Of(std::move(j));
}

// Stores the same kind of row as GameRecordpracticeadd, but takes the count from the form and
// awards no points.
Reply ApiServer::StatisticsRecordadd(const ApiRequest& r)
{
    Practice p;
    auto count = r.Form.Int("Count");
    // "Accruacy" is the field name this request uses; with another spelling here, ReadCounts would
    // find no accuracy and the call would fail.
    if (!count || !InRange(*count, 0, kMaxCount) || !ReadSettings(r.Form, p) || !ReadCounts(r.Form, p, "Accruacy"))
        return Reply::Fail(SysCode::ValueOutOfRange);
    p.Count = *count;
    auto lock = mDb->Lock();
    InsertPractice(*mDb, r.UserId, p, r.Now);
    return Reply::Of(Reply::Success());
}

Reply ApiServer::GameRecordpractice(const ApiRequest& r)
{
    // Without a count the newest 20 are listed; 0 becomes 1 and 500 becomes 100.
    int64_t count = std::clamp<int64_t>(r.Form.Int("Count").value_or(20), 1, 100);
    auto lock = mDb->Lock();
    Statement s = mDb->Prepare(
        "SELECT id, beats, rhythm, bpm, count, time, accuracy, created_at FROM practice_records WHERE user_id = ? "
        "ORDER BY id DESC LIMIT ?");
    s.BindAll(r.UserId, count);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["RecordId"] = s.Int(0);
        item["RecordBeats"] = s.Int(1);
        item["RecordRhythm"] = s.Int(2);
        item["RecordBpm"] = s.Int(3);
        item["RecordCount"] = s.Int(4);
        item["RecordTime"] = s.Int(5);
        item["RecordAccuracy"] = RoundAccuracy(s.Real(6));
        item["RecordAddTime"] = s.Int(7);
        items.push_back(std::move(item));
    }
    // The name appears at two levels: inside an item it is that record's own count, here it is the
    // number of items listed.
    Json j = PositionalList(items, "RecordCount");
    // The totals cover all of the user's records, not just those listed. SUM over no rows is NULL,
    // which COALESCE turns into 0.
    j["TotalCount"] =
        mDb->QueryInt("SELECT COALESCE(SUM(count), 0) FROM practice_records WHERE user_id = ?", r.UserId).value_or(0);
    j["TotalTime"] =
        mDb->QueryInt("SELECT COALESCE(SUM(time), 0) FROM practice_records WHERE user_id = ?", r.UserId).value_or(0);
    return Reply::Of(std::move(j));
}

// Reads the same table as GameRecordpractice, with a fixed limit of 50 and other member names,
// including the reply's "Accruacy".
Reply ApiServer::StatisticsRecord(const ApiRequest& r)
{
    auto lock = mDb->Lock();
    Statement s =
        mDb->Prepare("SELECT id, beats, rhythm, bpm, count, time, accuracy FROM practice_records WHERE user_id = ? "
                     "ORDER BY id DESC LIMIT 50");
    s.Bind(1, r.UserId);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["Id"] = s.Int(0);
        item["Beats"] = s.Int(1);
        item["Rhythm"] = s.Int(2);
        item["Bpm"] = s.Int(3);
        item["Count"] = s.Int(4);
        item["Time"] = s.Int(5);
        item["Accruacy"] = RoundAccuracy(s.Real(6));
        items.push_back(std::move(item));
    }
    Json j = PositionalList(items, "RecordCount");
    j["TotalCount"] =
        mDb->QueryInt("SELECT COALESCE(SUM(count), 0) FROM practice_records WHERE user_id = ?", r.UserId).value_or(0);
    j["TotalTime"] =
        mDb->QueryInt("SELECT COALESCE(SUM(time), 0) FROM practice_records WHERE user_id = ?", r.UserId).value_or(0);
    return Reply::Of(std::move(j));
}

Reply ApiServer::GameWorklist(const ApiRequest& r)
{
    auto lock = mDb->Lock();
    // Homework without a user_id is for everyone. The first mark belongs to the EXISTS and the
    // second to the WHERE, so the user's id is bound twice.
    Statement s = mDb->Prepare("SELECT h.id, h.beats, h.bpm, h.rhythm, h.time, "
                               "EXISTS(SELECT 1 FROM homework_done d WHERE d.homework_id = h.id AND d.user_id = ?) "
                               "FROM homework h WHERE h.user_id IS NULL OR h.user_id = ? ORDER BY h.id");
    s.BindAll(r.UserId, r.UserId);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        item["WorkId"] = s.Int(0);
        item["WorkBeats"] = s.Int(1);
        item["WorkBpm"] = s.Int(2);
        item["WorkRhythm"] = s.Int(3);
        item["WorkTime"] = s.Int(4);
        item["WorkPass"] = s.Int(5) != 0;
        items.push_back(std::move(item));
    }
    return Reply::Of(PositionalList(items, "WorkCount"));
}

// Records an attempt at a homework item and awards its points the first time it is passed. Every
// valid attempt is stored as practice, passed or not.
Reply ApiServer::GameRecordworkadd(const ApiRequest& r)
{
    auto workId = r.Form.Int("OperationId");
    Practice p;
    // A missing id is refused with an error envelope, while bad counters get a status reply with a
    // message code.
    if (!workId) return Reply::Refuse(SysCode::BadRequest);
    if (!ReadCounts(r.Form, p, "Accuracy")) return Reply::Fail(SysCode::ValueOutOfRange);
    p.Count = p.Early + p.Late + p.Right + p.Miss;
    SysCode failure = SysCode::None;
    bool complete = false;
    int score = 0;
    mDb->Transaction([&] {
        // The user condition makes another user's homework look missing.
        Statement s = mDb->Prepare(
            "SELECT beats, rhythm, bpm, time, points FROM homework WHERE id = ? AND (user_id IS NULL OR user_id = ?)");
        s.BindAll(*workId, r.UserId);
        if (!s.Step()) {
            // Leaves before anything is written; the reply is built after the transaction.
            failure = SysCode::HomeworkMissing;
            return;
        }
        // The settings come from the homework itself, so the form cannot change what the record
        // says was practised.
        p.Beats = s.Int(0);
        p.Rhythm = s.Int(1);
        p.Bpm = s.Int(2);
        p.Time = s.Int(3);
        int points = static_cast<int>(s.Int(4));
        InsertPractice(*mDb, r.UserId, p, r.Now);
        bool doneBefore =
            mDb->QueryInt("SELECT 1 FROM homework_done WHERE homework_id = ? AND user_id = ?", *workId, r.UserId)
                .has_value();
        // Once passed, homework stays complete, even if a later attempt falls below the required
        // accuracy.
        complete = doneBefore || p.Accuracy >= mConfig.HomeworkAccuracy;
        // True only for the first pass, so the points are given once; the row written here makes
        // doneBefore true next time.
        if (complete && !doneBefore) {
            mDb->Run("INSERT INTO homework_done(homework_id, user_id, accuracy, done_at) VALUES (?, ?, ?, ?)", *workId,
                     r.UserId, p.Accuracy, r.Now);
            score = AddPoints(r.UserId, points);
        } else {
            // Adds nothing, but still provides the score for the reply.
            score = AddPoints(r.UserId, 0);
        }
    });
    if (failure != SysCode::None) return Reply::Fail(failure);
    Json j = Reply::Success();
    j["Score"] = score;
    j["Complete"] = Flag(complete);
    return Reply::Of(std::move(j));
}

Reply ApiServer::MidiConfigGet(const ApiRequest& r)
{
    auto user = r.Form.Int("userId");
    auto lock = mDb->Lock();
    Json j = Json::object();
    // The delay is 0 when the form has no userId or the user has no row.
    j["delayValue"] = user ? mDb->QueryInt("SELECT midi_delay FROM users WHERE id = ?", *user).value_or(0) : 0;
    return Reply::Of(std::move(j));
}

Reply ApiServer::MidiConfigSet(const ApiRequest& r)
{
    auto delay = r.Form.Int("delayValue");
    // The delay may be negative: -2000 and 2000 are accepted, 2001 is refused.
    if (!delay || !InRange(*delay, -kMaxDelayMs, kMaxDelayMs)) return Reply::Refuse(SysCode::BadRequest);
    auto lock = mDb->Lock();
    mDb->Run("UPDATE users SET midi_delay = ? WHERE id = ?", *delay, r.UserId);
    // The reply is an empty object, without the IsSuccess member other calls send.
    return Reply::Of(Json::object());
}

} // namespace rp::server
