// One pupil's progress: practice per day, accuracy per session, song bests, homework; also as CSV.
#include "server/teacher/Html.h"
#include "server/teacher/SvgChart.h"
#include "server/teacher/TeacherPages.h"

#include <cstdio>
#include <vector>

namespace rp::server {

namespace {

// Today and the 29 days before it. The page headings spell out the 30 on their own, so they must
// change together with this.
constexpr int kChartDays = 30;

// LoadProgress fills this by position, so the order of the fields must follow the order of the
// selected columns.
struct PracticeSession {
    int64_t At = 0;
    int64_t Beats = 0, Rhythm = 0, Bpm = 0, Seconds = 0;
    double Accuracy = 0;
};

struct SongBest {
    std::string Name;
    // First, Last and Best hold the fraction column of song_records; LastAt is a time in seconds.
    int64_t Plays = 0, First = 0, Last = 0, Best = 0, LastAt = 0;
};

struct HomeworkTask {
    // Zero in Due or DoneAt means there is no such time. Done is kept apart from Accuracy, because
    // an accuracy of 0 can belong to a finished task.
    int64_t Beats = 0, Rhythm = 0, Bpm = 0, Seconds = 0, Points = 0, SetAt = 0, Due = 0, DoneAt = 0;
    bool Done = false;
    double Accuracy = 0;
    std::string ClassName;
};

struct PupilProgress {
    std::string Name, Mobile;
    std::vector<double> MinutesByDay; // oldest first
    // The China-time midnight that starts MinutesByDay[0]; entry i begins i * 86400 seconds later.
    int64_t FirstDay = 0;
    std::vector<PracticeSession> Sessions; // of the chart's days, oldest first
    std::vector<SongBest> Songs;
    std::vector<HomeworkTask> Tasks;
};

std::string OneDecimal(double value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", value);
    return buf;
}

std::string Exercise(int64_t beats, int64_t rhythm, int64_t bpm)
{
    return "拍号 " + std::to_string(beats) + " · 节奏型 " + std::to_string(rhythm) + " · " + std::to_string(bpm) +
           " BPM";
}

// Gathers everything that both the page and the CSV show, so the two draw on the same queries. An
// id with no user row leaves Name and Mobile empty, and the other queries still run.
PupilProgress LoadProgress(Database& db, int64_t pupil, int64_t now)
{
    // Held until the function returns, so a single lease spans all the queries below.
    auto lease = db.Lock();
    PupilProgress p;
    {
        Statement s = db.Prepare("SELECT nickname, COALESCE(mobile, '') FROM users WHERE id = ?");
        s.Bind(1, pupil);
        if (s.Step()) {
            p.Name = s.Text(0);
            p.Mobile = s.Text(1);
        }
    }
    // Going back kChartDays - 1 days makes today the last entry, index 29.
    p.FirstDay = html::DayStart(now) - (kChartDays - 1) * 86400;
    p.MinutesByDay.assign(kChartDays, 0.0);
    auto addMinutes = [&](int64_t at, int64_t seconds) {
        int64_t day = (at - p.FirstDay) / 86400;
        // The test against FirstDay is needed besides the index: division rounds toward zero, so a
        // moment shortly before FirstDay would otherwise land in day 0. Moments after today are
        // dropped. For example, 90 seconds practised 90000 seconds after FirstDay add 1.5 to entry
        // 1.
        if (at >= p.FirstDay && day < kChartDays) p.MinutesByDay[static_cast<size_t>(day)] += seconds / 60.0;
    };
    {
        // The id settles the order of sessions stored in the same second.
        Statement s = db.Prepare("SELECT created_at, beats, rhythm, bpm, time, accuracy FROM practice_records "
                                 "WHERE user_id = ? AND created_at >= ? ORDER BY created_at, id");
        s.BindAll(pupil, p.FirstDay);
        while (s.Step()) {
            p.Sessions.push_back({s.Int(0), s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Real(5)});
            addMinutes(s.Int(0), s.Int(4));
        }
    }
    {
        // Song playing counts toward the daily minutes but adds no entry to Sessions, so the
        // accuracy chart leaves it out.
        Statement s = db.Prepare("SELECT created_at, time FROM song_records WHERE user_id = ? AND created_at >= ?");
        s.BindAll(pupil, p.FirstDay);
        while (s.Step()) addMinutes(s.Int(0), s.Int(1));
    }
    {
        // One row per song over the pupil's whole history, not just the chart's days. The two
        // subqueries pick the earliest and the latest fraction, with the id breaking ties. The
        // LEFT JOIN keeps records whose song has no row in songs; their name comes back empty.
        Statement s = db.Prepare(
            "SELECT COALESCE(g.name, ''), COUNT(*), "
            "(SELECT f.fraction FROM song_records f WHERE f.user_id = r.user_id AND f.song_id = r.song_id "
            "ORDER BY f.created_at, f.id LIMIT 1), "
            "(SELECT l.fraction FROM song_records l WHERE l.user_id = r.user_id AND l.song_id = r.song_id "
            "ORDER BY l.created_at DESC, l.id DESC LIMIT 1), "
            "MAX(r.fraction), MAX(r.created_at), r.song_id FROM song_records r LEFT JOIN songs g ON g.id = r.song_id "
            "WHERE r.user_id = ? GROUP BY r.user_id, r.song_id, g.name ORDER BY MAX(r.created_at) DESC, r.song_id");
        s.Bind(1, pupil);
        while (s.Step()) {
            // A song without a name is shown by its id, which is why song_id is selected as the
            // last column.
            std::string name = s.Text(0).empty() ? "曲目 " + std::to_string(s.Int(6)) : s.Text(0);
            p.Songs.push_back({name, s.Int(1), s.Int(2), s.Int(3), s.Int(4), s.Int(5)});
        }
    }
    {
        // The pupil's id stands in the join condition for homework_done, so tasks not yet done
        // stay in the list with null columns; in the WHERE clause it would drop them. The newest
        // 200 tasks are kept.
        Statement s =
            db.Prepare("SELECT h.beats, h.rhythm, h.bpm, h.time, h.points, h.created_at, COALESCE(h.due_at, 0), "
                       "COALESCE(d.done_at, 0), d.accuracy, COALESCE(c.name, '') FROM homework h "
                       "LEFT JOIN homework_done d ON d.homework_id = h.id AND d.user_id = ? "
                       "LEFT JOIN classes c ON c.id = h.class_id WHERE h.user_id = ? OR h.user_id IS NULL "
                       "ORDER BY h.created_at DESC, h.id DESC LIMIT 200");
        s.BindAll(pupil, pupil);
        while (s.Step()) {
            // A null accuracy is the sign that the task is not done; DoneAt cannot tell, since its
            // null was already turned into 0.
            HomeworkTask t{s.Int(0), s.Int(1), s.Int(2), s.Int(3),     s.Int(4),
                           s.Int(5), s.Int(6), s.Int(7), !s.IsNull(8), s.IsNull(8) ? 0.0 : s.Real(8),
                           s.Text(9)};
            p.Tasks.push_back(std::move(t));
        }
    }
    return p;
}

} // namespace

// Only the existence of a row counts: one shared class is enough, and a pupil in several of the
// teacher's classes gives the same answer.
bool TeacherPages::Teaches(const Visit& v, int64_t pupilId)
{
    return mDb
        .QueryInt("SELECT 1 FROM class_pupils cp JOIN classes c ON c.id = cp.class_id "
                  "WHERE cp.user_id = ? AND c.teacher_id = ?",
                  pupilId, v.Session.TeacherId)
        .has_value();
}

// Loads the progress once and builds the sections in order: daily minutes, accuracy, songs,
// homework. Text from the database that goes into the body passes through html::Escape; numbers
// and formatted dates need no escaping.
void TeacherPages::PupilPage(Visit& v, int64_t pupilId)
{
    const PupilProgress p = LoadProgress(mDb, pupilId, v.Now);
    std::vector<SvgChart::Point> days;
    double total = 0;
    for (size_t i = 0; i < p.MinutesByDay.size(); ++i) {
        // Dropping the first five characters leaves month and day as the label: 2027-01-03 becomes
        // 01-03.
        days.push_back({html::Date(p.FirstDay + static_cast<int64_t>(i) * 86400).substr(5), p.MinutesByDay[i]});
        total += p.MinutesByDay[i];
    }
    std::vector<SvgChart::Point> accuracy;
    for (const PracticeSession& s : p.Sessions) accuracy.push_back({html::DateTime(s.At), s.Accuracy});

    std::string body = "<p><a href=\"/teacher/pupils/" + std::to_string(pupilId) +
                       ".csv\">下载全部记录（CSV）</a></p><section><h2>近 30 天每天练习（分钟）</h2>" +
                       SvgChart::Bars(days, "近 30 天每天练习分钟数", 5) + "<p class=\"muted\">共 " +
                       OneDecimal(total) + " 分钟</p></section><section><h2>每次练习的准确率</h2>" +
                       SvgChart::Percent(accuracy, "近 30 天每次练习的准确率") + "</section>";

    body += "<section><h2>曲目成绩</h2>";
    if (p.Songs.empty()) {
        body += "<p class=\"muted\">还没有弹过曲目。</p>";
    } else {
        body += "<div class=\"table\"><table><thead><tr><th>曲目</th><th>次数</th><th>第一次</th><th>最近一次</th>"
                "<th>最好</th><th>最近弹奏</th></tr></thead><tbody>";
        for (const SongBest& s : p.Songs)
            body += "<tr><td>" + html::Escape(s.Name) + "</td><td>" + std::to_string(s.Plays) + "</td><td>" +
                    std::to_string(s.First) + "</td><td>" + std::to_string(s.Last) + "</td><td>" +
                    std::to_string(s.Best) + "</td><td>" + html::DateTime(s.LastAt) + "</td></tr>";
        body += "</tbody></table></div>";
    }
    body += "</section><section><h2>作业记录</h2>";
    if (p.Tasks.empty()) {
        body += "<p class=\"muted\">还没有作业。</p>";
    } else {
        body += "<div class=\"table\"><table><thead><tr><th>布置时间</th><th>班级</th><th>练习</th><th>秒</th>"
                "<th>截止</th><th>完成</th></tr></thead><tbody>";
        // An empty class name is shown as "全体". Due is tested for zero before formatting, because
        // Date would print 1970-01-01.
        for (const HomeworkTask& t : p.Tasks)
            body +=
                "<tr><td>" + html::DateTime(t.SetAt) + "</td><td>" +
                (t.ClassName.empty() ? std::string("全体") : html::Escape(t.ClassName)) + "</td><td>" +
                Exercise(t.Beats, t.Rhythm, t.Bpm) + "</td><td>" + std::to_string(t.Seconds) + "</td><td>" +
                (t.Due ? html::Date(t.Due) : std::string("—")) + "</td><td>" +
                (t.Done ? html::DateTime(t.DoneAt) + "（" + OneDecimal(t.Accuracy) + "%）" : std::string("未完成")) +
                "</td></tr>";
        body += "</tbody></table></div>";
    }
    body += "</section>";
    // The name is empty when the id matched no user or the nickname is blank; a general word for
    // pupil then serves as the title.
    Html(v, p.Name.empty() ? "学生" : p.Name, body);
}

// Puts four kinds of record into one table. The first column tells the kind, and cells that do not
// apply to it stay empty.
void TeacherPages::PupilCsv(Visit& v, int64_t pupilId)
{
    const PupilProgress p = LoadProgress(mDb, pupilId, v.Now);
    using html::CsvField;
    // A byte-order mark, so that spreadsheet programs read the Chinese as UTF-8.
    std::string csv = "\xEF\xBB\xBF类型,时间,内容,分钟,准确率,第一次,最近一次,最好,完成\r\n";
    // Adds no check on the number of fields: each call must pass nine, in the order of the header
    // line, or the columns shift.
    auto row = [&](std::initializer_list<std::string> fields) {
        bool first = true;
        for (const std::string& f : fields) {
            if (!first) csv += ',';
            csv += CsvField(f);
            first = false;
        }
        csv += "\r\n";
    };
    // Days without practice are written too, as 0.0, so there are always 30 of these rows.
    for (size_t i = 0; i < p.MinutesByDay.size(); ++i)
        row({"每天练习", html::Date(p.FirstDay + static_cast<int64_t>(i) * 86400), "", OneDecimal(p.MinutesByDay[i]),
             "", "", "", "", ""});
    // These minutes are already part of the daily rows above, so adding up the whole column would
    // count them twice.
    for (const PracticeSession& s : p.Sessions)
        row({"节拍器练习", html::DateTime(s.At), Exercise(s.Beats, s.Rhythm, s.Bpm), OneDecimal(s.Seconds / 60.0),
             OneDecimal(s.Accuracy), "", "", "", ""});
    // The name goes in without HTML escaping; CsvField does the quoting a CSV needs.
    for (const SongBest& s : p.Songs)
        row({"曲目", html::DateTime(s.LastAt), s.Name, "", "", std::to_string(s.First), std::to_string(s.Last),
             std::to_string(s.Best), ""});
    // The minutes here are the time set for the task, not time practised. Accuracy stays empty
    // until the task is done, so an open task does not look like a result of 0.0.
    for (const HomeworkTask& t : p.Tasks)
        row({"作业", html::DateTime(t.SetAt), Exercise(t.Beats, t.Rhythm, t.Bpm), OneDecimal(t.Seconds / 60.0),
             t.Done ? OneDecimal(t.Accuracy) : "", "", "", "", t.Done ? html::DateTime(t.DoneAt) : "未完成"});
    v.Res.ContentType = "text/csv; charset=utf-8";
    // The file name holds only the numeric id, so nothing in it needs quoting.
    v.Res.Headers.push_back(
        {"Content-Disposition", "attachment; filename=\"pupil-" + std::to_string(pupilId) + ".csv\""});
    // Must come after the last row call, as the lambda appends to csv by reference.
    v.Res.Body = std::move(csv);
}

} // namespace rp::server
