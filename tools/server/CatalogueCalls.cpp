// Course levels, courses and songs with their unlock rules, song records and the rankings.
//
// Unlock rules, per account:
// - level 1 is open; a later level opens when every course of the level before it is completed;
// - a course is open (unlock) with its level, and playable (canPlay) when it is the first of its
//   level by serial number or the course before it is completed;
// - a course is completed when all its basic songs are passed;
// - in a playable course the first basic song is open, each further basic song opens when the
//   basic song before it is passed, and the practice songs open when the course is completed;
// - a song is passed once a record reaches the configured pass rate.
#include "server/ApiServer.h"

#include <charconv>
#include <vector>
#include <optional>
#include <map>
#include <ctime>
#include <algorithm>
#include <cmath>

namespace rp::server {

namespace {

// Thirty counts of 10 ms bins, separated by commas.
bool ValidTimingHistogram(const std::string& text)
{
    // Exactly 30 counts from 0 to 1000000 with 29 commas between them pass. A missing count, a
    // blank or a trailing comma fails.
    constexpr int kBins = 30;
    const char* at = text.data();
    const char* end = at + text.size();
    for (int i = 0; i < kBins; ++i) {
        // The test for the end comes first, so the comma is never read past the text.
        if (i > 0 && (at == end || *at++ != ',')) return false;
        int64_t count = -1;
        auto [next, ec] = std::from_chars(at, end, count);
        // from_chars accepts a minus sign, hence the test for negative counts; a number too large
        // for int64_t comes back as an error in ec.
        if (ec != std::errc() || count < 0 || count > 1000000) return false;
        at = next;
    }
    // Leftover text after the last count, such as a 31st one, makes the whole histogram invalid.
    return at == end;
}

// Bounds both rankings, not counting the caller's own entry at their head.
constexpr int kMaxPageSize = 50;
constexpr int64_t kMaxFraction = 10000000;

// The name is a parameter because the calls spell the field differently (userId, UserId). A
// missing or unreadable number becomes account 0.
int64_t QueryUser(const FormBody& form, const char* name)
{
    return form.Int(name).value_or(0);
}

} // namespace

// Reads the table directly instead of the cached view, so inside a transaction it sees that
// transaction's own writes; a song without a row counts as not passed.
bool ApiServer::SongPassed(int64_t userId, int64_t songId)
{
    return mDb->QueryInt("SELECT passed FROM song_best WHERE user_id = ? AND song_id = ?", userId, songId)
               .value_or(0) != 0;
}

Reply ApiServer::CourseLevelList(const ApiRequest& r)
{
    // Levels and progress come from the same view, so both refer to one snapshot even if another
    // thread loads a newer one meanwhile.
    auto view = mCatalogue.Read(*mDb, QueryUser(r.Form, "userId"), mConfig.CatalogueCache);
    Json items = Json::array();
    for (int64_t level : view.Catalogue->Levels) {
        Json item = Json::object();
        item["levelId"] = level;
        item["unlock"] = view.Progress.LevelUnlocked(level);
        items.push_back(std::move(item));
    }
    return Reply::Of(KeyedList(items));
}

Reply ApiServer::CourseList(const ApiRequest& r)
{
    int64_t level = r.Form.Int("CourseLevelId").value_or(0);
    auto view = mCatalogue.Read(*mDb, QueryUser(r.Form, "UserId"), mConfig.CatalogueCache);
    bool levelOpen = view.Progress.LevelUnlocked(level);
    Json items = Json::array();
    auto courses = view.Catalogue->CoursesByLevel.find(level);
    // An unknown level gives an empty list, not a refusal.
    if (courses != view.Catalogue->CoursesByLevel.end()) {
        for (const auto& course : courses->second) {
            Json item = Json::object();
            item["courseLevelId"] = level;
            item["courseName"] = course.Name;
            item["serialNumber"] = course.Serial;
            item["courseId"] = course.Id;
            // CoursePlayable tests the level as well; asking levelOpen first spares that work for
            // a locked level.
            item["canPlay"] = levelOpen && view.Progress.CoursePlayable(course.Id);
            item["unlock"] = levelOpen;
            items.push_back(std::move(item));
        }
    }
    return Reply::Of(KeyedList(items));
}

Reply ApiServer::MusicList(const ApiRequest& r)
{
    // Without a Type the call lists the basic songs, type 0.
    int64_t type = r.Form.Int("Type").value_or(0);
    int64_t course = r.Form.Int("CourseId").value_or(0);
    auto view = mCatalogue.Read(*mDb, QueryUser(r.Form, "UserId"), mConfig.CatalogueCache);
    bool playable = view.Progress.CoursePlayable(course);
    // A course that is not playable never counts as completed here, so its practice songs stay
    // locked even if all its basic songs are passed.
    bool completed = playable && view.Progress.CourseCompleted(course);
    Json items = Json::array();
    auto songs = view.Catalogue->SongsByCourseAndType.find({course, type});
    if (songs != view.Catalogue->SongsByCourseAndType.end()) {
        // Starts true so that the first basic song opens with the course.
        bool previousPassed = true;
        for (const auto& song : songs->second) {
            bool passed = view.Progress.SongPassed(song.Id);
            // In a playable course with basic songs A (passed), B and C (not passed), A opens by
            // the starting value, B because A is passed, and C stays locked because B is not.
            // Practice songs ignore their neighbours and open together.
            bool unlock = playable && (type == 0 ? previousPassed : completed);
            // Has to follow the unlock line, which needs the result of the song before this one.
            previousPassed = passed;
            Json item = Json::object();
            item["midiFileUrl"] = AssetUrl(song.ScoreUrl);
            item["musicFileUrl"] = AssetUrl(song.AudioUrl);
            item["musicId"] = song.Id;
            item["musicName"] = song.Name;
            item["sort"] = song.Sort;
            item["unlock"] = unlock;
            item["pass"] = passed;
            items.push_back(std::move(item));
        }
    }
    return Reply::Of(KeyedList(items));
}

Reply ApiServer::MusicInfo(const ApiRequest& r)
{
    auto song = r.Form.Int("MusicId");
    if (!song) return Reply::Refuse(SysCode::BadRequest);
    // Keeps the connection for as long as the statement below is being read.
    auto lock = mDb->Lock();
    Statement s = mDb->Prepare("SELECT id, name, score_url, audio_url FROM songs WHERE id = ?");
    s.Bind(1, *song);
    if (!s.Step()) return Reply::Refuse(SysCode::SongMissing);
    Json j = Json::object();
    j["music_id"] = s.Int(0);
    j["music_name"] = s.Text(1);
    j["midi_file_url"] = AssetUrl(s.Text(2));
    j["music_file_url"] = AssetUrl(s.Text(3));
    return Reply::Of(std::move(j));
}

Reply ApiServer::MusicRecording(const ApiRequest& r)
{
    auto song = r.Form.Int("MusicId");
    auto fraction = r.Form.Int("Fraction");
    auto passRate = r.Form.Int("PassRate");
    auto type = r.Form.Int("Type");
    auto bpm = r.Form.Real("Bpm");
    auto time = r.Form.Int("Time");
    auto hits = r.Form.Int("Hits");
    // Type must be sent but its value is not used: the kind stored with the record is the one from
    // the catalogue.
    if (!song || !fraction || !passRate || !type || !bpm || !time || !hits) return Reply::Refuse(SysCode::BadRequest);
    if (*fraction < 0 || *fraction > kMaxFraction || *passRate < 0 || *passRate > 100 || *time < 0 || *time > 86400 ||
        *hits < 0 || *hits > 1000000 || *bpm < 0 || *bpm > 1000)
        return Reply::Refuse(SysCode::BadRequest);
    // The run's timing comes with the histogram; clients that send none keep working.
    std::optional<double> timingMean, timingSpread;
    std::optional<std::string> timingHistogram = r.Form.Text("TimingHistogram");
    // Once a histogram is sent, mean and spread become mandatory. Without one, any mean or spread
    // in the form is ignored and all three columns are stored as NULL.
    if (timingHistogram) {
        timingMean = r.Form.Real("TimingMean");
        timingSpread = r.Form.Real("TimingSpread");
        // The range tests are written as negated conditions because each comparison with NaN is
        // false; this way a NaN is refused instead of slipping through.
        if (!timingMean || !timingSpread || !ValidTimingHistogram(*timingHistogram) ||
            !(std::fabs(*timingMean) <= 150) || !(*timingSpread >= 0 && *timingSpread <= 300))
            return Reply::Refuse(SysCode::BadRequest);
    }
    // A return inside the lambda leaves only the transaction body, so the reason for a refusal is
    // carried out in this variable.
    SysCode failure = SysCode::None;
    // The record, the best score and the points belong together: a failure between them must not
    // leave a song marked as passed without its points.
    mDb->Transaction([&] {
        // Course, level and kind come from the catalogue, not from the caller.
        Statement s = mDb->Prepare("SELECT s.course_id, c.level_id, s.type, s.points FROM songs s JOIN courses c ON "
                                   "c.id = s.course_id WHERE s.id = ?");
        s.Bind(1, *song);
        if (!s.Step()) {
            failure = SysCode::SongMissing;
            return;
        }
        int64_t course = s.Int(0), level = s.Int(1), songType = s.Int(2);
        int points = static_cast<int>(s.Int(3));
        mDb->Run(
            "INSERT INTO song_records(user_id, song_id, course_id, level_id, type, fraction, pass_rate, bpm, time, "
            "hits, created_at, timing_mean, timing_spread, timing_histogram) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            r.UserId, *song, course, level, songType, *fraction, *passRate, *bpm, *time, *hits, r.Now, timingMean,
            timingSpread, timingHistogram);
        bool passed = *passRate >= mConfig.SongPassRate;
        // Must be read before the upsert below, which may set the passed flag; read afterwards, a
        // first pass would look like a repeated one and earn nothing.
        bool passedBefore = SongPassed(r.UserId, *song);
        // The row follows the run with the highest score: pass_rate and achieved_at change only
        // with a higher fraction, so an equal score keeps the earlier date. The passed flag only
        // ever rises. With a best of 900 at rate 95, passed, a new run of 950 at rate 80 gives 950
        // and 80, and the song stays passed even if 80 is below the limit. The SET expressions all
        // see the old row, so their order does not matter.
        mDb->Run(
            "INSERT INTO song_best(user_id, song_id, fraction, pass_rate, passed, achieved_at) VALUES (?, ?, ?, ?, ?, "
            "?) "
            "ON CONFLICT(user_id, song_id) DO UPDATE SET "
            "pass_rate = CASE WHEN excluded.fraction > song_best.fraction THEN excluded.pass_rate "
            "ELSE song_best.pass_rate END, "
            "achieved_at = CASE WHEN excluded.fraction > song_best.fraction THEN excluded.achieved_at "
            "ELSE song_best.achieved_at END, "
            "passed = CASE WHEN excluded.passed > song_best.passed THEN excluded.passed ELSE song_best.passed END, "
            "fraction = CASE WHEN excluded.fraction > song_best.fraction THEN excluded.fraction "
            "ELSE song_best.fraction END",
            r.UserId, *song, *fraction, *passRate, passed ? 1 : 0, r.Now);
        // Points are given on the first pass only, not on later ones.
        if (passed && !passedBefore) AddPoints(r.UserId, points);
    });
    if (failure != SysCode::None) return Reply::Refuse(failure);
    return Reply::Of(Json::object());
}

Reply ApiServer::MusicRank(const ApiRequest& r)
{
    int64_t song = r.Form.Int("musicId").value_or(0);
    int64_t user = QueryUser(r.Form, "userId");
    auto lock = mDb->Lock();
    auto entry = [](int64_t uid, const std::string& name, int64_t fraction, int64_t passRate, int64_t place,
                    bool dummy) {
        Json item = Json::object();
        item["dummy"] = dummy;
        item["name"] = name;
        item["passRate"] = passRate;
        item["rankPosition"] = place;
        item["uid"] = uid;
        item["fraction"] = fraction;
        return item;
    };
    Json items = Json::array();
    // Entry 0: the caller's own standing, place -1 without a record.
    {
        // The LEFT JOIN returns a row for an existing account even without a record on this song;
        // the fraction is then NULL, and the entry below carries the name with place -1.
        Statement s = mDb->Prepare("SELECT u.nickname, b.fraction, b.pass_rate, b.achieved_at FROM users u "
                                   "LEFT JOIN song_best b ON b.user_id = u.id AND b.song_id = ? WHERE u.id = ?");
        s.BindAll(song, user);
        bool known = s.Step();
        if (known && !s.IsNull(1)) {
            int64_t fraction = s.Int(1), passRate = s.Int(2), at = s.Int(3);
            // Counts the records ranked ahead: higher score, then higher pass rate, then earlier
            // date. For a caller at 900 with rate 90, others at 950/80 and 900/95 count while one
            // at 900/90 set later does not, so better is 2 and the place is 3.
            int64_t better =
                mDb->QueryInt(
                       "SELECT COUNT(*) FROM song_best WHERE song_id = ? AND user_id <> ? AND "
                       "(fraction > ? OR (fraction = ? AND (pass_rate > ? OR (pass_rate = ? AND achieved_at < ?))))",
                       song, user, fraction, fraction, passRate, passRate, at)
                    .value_or(0);
            items.push_back(entry(user, s.Text(0), fraction, passRate, better + 1, false));
        } else {
            items.push_back(entry(user, known ? s.Text(0) : "", 0, 0, -1, true));
        }
    }
    Statement s = mDb->Prepare(
        "SELECT b.user_id, u.nickname, b.fraction, b.pass_rate FROM song_best b JOIN users u ON u.id = b.user_id "
        "WHERE b.song_id = ? ORDER BY b.fraction DESC, b.pass_rate DESC, b.achieved_at ASC, b.user_id ASC LIMIT ?");
    // One row more than the page size, because the caller's own row may be among them and is
    // skipped.
    s.BindAll(song, kMaxPageSize + 1);
    int64_t place = 0;
    while (s.Step()) {
        // Counted before the skip, so the others keep their true places: if the caller is second,
        // the list goes on with 1, 3, 4.
        ++place;
        if (s.Int(0) == user) continue; // already entry 0
        // items already holds entry 0, so the list ends at 51 entries: the caller and 50 others.
        if (static_cast<int>(items.size()) > kMaxPageSize) break;
        items.push_back(entry(s.Int(0), s.Text(1), s.Int(2), s.Int(3), place, false));
    }
    return Reply::Of(KeyedList(items));
}

Reply ApiServer::MyStatistics(const ApiRequest& r)
{
    int64_t user = QueryUser(r.Form, "userId");
    auto lock = mDb->Lock();
    // Per song; bpm and the timing are those of the song's latest run (the timing of its latest run
    // that sent one).
    Statement s = mDb->Prepare(
        "SELECT s.name, MAX(r.course_id), COUNT(*), MAX(r.fraction), SUM(r.hits), MAX(r.pass_rate), SUM(r.time), "
        "(SELECT bpm FROM song_records x WHERE x.user_id = r.user_id AND x.song_id = r.song_id ORDER BY x.id DESC "
        "LIMIT 1), MAX(r.id) "
        "FROM song_records r JOIN songs s ON s.id = r.song_id WHERE r.user_id = ? "
        "GROUP BY r.user_id, r.song_id, s.name ORDER BY MAX(r.created_at) DESC LIMIT 100");
    s.Bind(1, user);
    Json items = Json::array();
    while (s.Step()) {
        Json item = Json::object();
        // Rounded to two decimals: 80.126 becomes 8013 and then 80.13.
        item["bpm"] = std::round(s.Real(7) * 100.0) / 100.0;
        item["count"] = s.Int(2);
        item["courseId"] = s.Int(1);
        item["fraction"] = s.Int(3);
        item["hits"] = s.Int(4);
        item["musicName"] = s.Text(0);
        item["passRate"] = s.Int(5);
        item["time"] = s.Int(6);
        // Looks for the newest run that has a histogram, which may be older than the run the bpm
        // comes from. If there is none, the three timing members are left out of the item.
        Statement t = mDb->Prepare(
            "SELECT timing_mean, timing_spread, timing_histogram FROM song_records WHERE user_id = ? AND song_id = "
            "(SELECT song_id FROM song_records WHERE id = ?) AND timing_histogram IS NOT NULL ORDER BY id DESC LIMIT "
            "1");
        t.BindAll(user, s.Int(8));
        if (t.Step()) {
            item["timingMean"] = std::round(t.Real(0) * 10.0) / 10.0;
            item["timingSpread"] = std::round(t.Real(1) * 10.0) / 10.0;
            item["timingHistogram"] = t.Text(2);
        }
        items.push_back(std::move(item));
    }
    return Reply::Of(KeyedList(items));
}

Reply ApiServer::MyTotalStatistics(const ApiRequest& r)
{
    int64_t user = QueryUser(r.Form, "userId");
    auto lock = mDb->Lock();
    Json j = Json::object();
    // SUM over no rows is NULL in SQL; COALESCE turns it into 0 for an account without records.
    j["totalHits"] =
        mDb->QueryInt("SELECT COALESCE(SUM(hits), 0) FROM song_records WHERE user_id = ?", user).value_or(0);
    j["totalTime"] =
        mDb->QueryInt("SELECT COALESCE(SUM(time), 0) FROM song_records WHERE user_id = ?", user).value_or(0);
    return Reply::Of(std::move(j));
}

namespace {

// Days are the server's local days; a day's key counts days since the epoch.
int64_t LocalDay(int64_t unixSeconds)
{
    const time_t t = static_cast<time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // timegm reads the local calendar fields as if they were UTC, so the division gives the local
    // date. On a server at UTC+2, second 82800 is 01:00 on the second day; timegm gives 90000, and
    // the key is 1.
    return static_cast<int64_t>(timegm(&local)) / 86400;
}

std::string DayText(int64_t day)
{
    // Reverses LocalDay: the key times 86400 is midnight in UTC, so it must be split with
    // gmtime_r; local time could slip to the day before. Key 1 gives 1970-01-02.
    const time_t t = static_cast<time_t>(day * 86400);
    std::tm d{};
    gmtime_r(&t, &d);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &d);
    return buf;
}

} // namespace

Reply ApiServer::MyProgress(const ApiRequest& r)
{
    constexpr int64_t kDays = 30, kSessions = 20;
    int64_t user = QueryUser(r.Form, "userId");
    const int64_t today = LocalDay(r.Now);
    auto lock = mDb->Lock();
    // Every run, songs and metronome exercises alike: (when, seconds, accuracy, mean offset or none).
    struct Run {
        int64_t At, Seconds;
        double Accuracy;
        std::optional<double> Mean;
        // Points at a string literal, so nothing has to be freed or kept alive.
        const char* Kind;
    };
    std::vector<Run> runs;
    {
        Statement s = mDb->Prepare(
            "SELECT created_at, time, pass_rate, timing_mean FROM song_records WHERE user_id = ? AND created_at >= ?");
        // Runs older than 400 days are not loaded, which also limits how long a streak can be
        // counted.
        s.BindAll(user, r.Now - 400 * 86400);
        while (s.Step())
            runs.push_back({s.Int(0), s.Int(1), static_cast<double>(s.Int(2)),
                            s.IsNull(3) ? std::nullopt : std::optional<double>(s.Real(3)), "song"});
    }
    {
        Statement s = mDb->Prepare(
            "SELECT created_at, time, accuracy FROM practice_records WHERE user_id = ? AND created_at >= ?");
        s.BindAll(user, r.Now - 400 * 86400);
        while (s.Step()) runs.push_back({s.Int(0), s.Int(1), s.Real(2), std::nullopt, "metronome"});
    }
    // Merges the two queries into one timeline, oldest first; the sessions below rely on the
    // newest runs being at the end.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.At < b.At; });

    std::map<int64_t, int64_t> secondsByDay;
    // A negative duration adds nothing, but the day still gets an entry and so counts for the
    // streak.
    for (const Run& run : runs) secondsByDay[LocalDay(run.At)] += std::max<int64_t>(run.Seconds, 0);
    Json days = Json::array();
    // Covers 30 days including today, with days without practice as 0 minutes: if today is key
    // 100, it runs from 71 to 100.
    for (int64_t d = today - kDays + 1; d <= today; ++d) {
        auto it = secondsByDay.find(d);
        Json day = Json::object();
        day["day"] = DayText(d);
        // Seconds become minutes with one decimal: 95 seconds give 15.83, rounded to 16, so 1.6.
        day["minutes"] = it == secondsByDay.end() ? 0.0 : std::round(double(it->second) / 6.0) / 10.0;
        days.push_back(std::move(day));
    }
    Json sessions = Json::array();
    // The size is compared before subtracting because size_t would wrap below zero. With 25 runs
    // the loop starts at index 5 and sends the last 20.
    for (size_t i = runs.size() > size_t(kSessions) ? runs.size() - kSessions : 0; i < runs.size(); ++i) {
        Json one = Json::object();
        one["at"] = runs[i].At;
        one["kind"] = runs[i].Kind;
        one["accuracy"] = std::round(runs[i].Accuracy * 10.0) / 10.0;
        if (runs[i].Mean) one["timingMean"] = std::round(*runs[i].Mean * 10.0) / 10.0;
        sessions.push_back(std::move(one));
    }
    // Days in a row with practice, up to today, or up to yesterday while today is still open.
    int64_t streak = 0;
    // With practice on days 97 to 99 and none yet on day 100, today, counting starts at 99 and
    // gives 3; a run today makes it 4. Without practice on either today or yesterday the streak is
    // 0. count() is used because operator[] would insert the days it asks for.
    for (int64_t d = secondsByDay.count(today) ? today : today - 1; secondsByDay.count(d); --d) ++streak;
    Json j = Json::object();
    j["days"] = std::move(days);
    j["sessions"] = std::move(sessions);
    j["streak"] = streak;
    return Reply::Of(std::move(j));
}

Reply ApiServer::RankingUser(const ApiRequest& r)
{
    int64_t user = QueryUser(r.Form, "userId");
    // A missing size gives 50, zero or a negative one gives 1, and 500 is cut to 50.
    int64_t pageSize = std::clamp<int64_t>(r.Form.Int("pageSize").value_or(kMaxPageSize), 1, kMaxPageSize);
    auto lock = mDb->Lock();
    // A user's points in the ranking are the sum of their best song scores; the course shown is the
    // furthest course with a passed song, and maxCarnetValue counts the passed songs.
    const char* standings =
        "WITH totals AS (SELECT user_id, SUM(fraction) AS total, SUM(passed) AS passed, MIN(achieved_at) AS since "
        "FROM song_best GROUP BY user_id), "
        "furthest AS (SELECT b.user_id, c.name AS course, c.level_id AS level, "
        "ROW_NUMBER() OVER (PARTITION BY b.user_id ORDER BY c.level_id DESC, c.serial DESC, c.id DESC) AS n "
        "FROM song_best b JOIN songs s ON s.id = b.song_id JOIN courses c ON c.id = s.course_id WHERE b.passed = 1) "
        "SELECT t.user_id, u.nickname, COALESCE(f.course, ''), t.passed, t.total, COALESCE(f.level, 0), "
        "RANK() OVER (ORDER BY t.total DESC) AS place "
        "FROM totals t JOIN users u ON u.id = t.user_id LEFT JOIN furthest f ON f.user_id = t.user_id AND f.n = 1 ";
    // The indexes follow the column order of the final SELECT in standings and have to change with
    // it. Both queries below select those columns in that order.
    auto row = [](Statement& s) {
        Json item = Json::object();
        item["uid"] = s.Int(0);
        item["name"] = s.Text(1);
        item["courseName"] = s.Text(2);
        item["maxCarnetValue"] = s.Int(3);
        item["rankPosition"] = s.Int(6);
        item["fraction"] = s.Int(4);
        item["levelId"] = s.Int(5);
        return item;
    };
    Json items = Json::array();
    {
        // The user filter has to stay outside the subquery: applied inside, RANK would see only
        // this one account and always give place 1.
        Statement s = mDb->Prepare(std::string("SELECT * FROM (") + standings + ") AS standings WHERE user_id = ?");
        s.Bind(1, user);
        if (s.Step()) {
            items.push_back(row(s));
        } else {
            // An account without any song result is absent from the standings; it gets place 0 and
            // zero values, with its name if the account exists.
            Json item = Json::object();
            item["uid"] = user;
            item["name"] = "";
            item["courseName"] = "";
            item["maxCarnetValue"] = 0;
            item["rankPosition"] = 0;
            item["fraction"] = 0;
            item["levelId"] = 0;
            Statement n = mDb->Prepare("SELECT nickname FROM users WHERE id = ?");
            n.Bind(1, user);
            if (n.Step()) item["name"] = n.Text(0);
            items.push_back(std::move(item));
        }
    }
    // The ORDER BY is appended directly, so standings must end with a space. RANK gives equal
    // totals the same place, for example 1, 2, 2, 4 for 900, 700, 700, 500; the earliest date and
    // then the account number settle the order within a place. The caller may appear here again at
    // their own place, in addition to the first entry.
    Statement s = mDb->Prepare(std::string(standings) + "ORDER BY place, t.since, t.user_id LIMIT ?");
    s.Bind(1, pageSize);
    while (s.Step()) items.push_back(row(s));
    return Reply::Of(KeyedList(items));
}

} // namespace rp::server
