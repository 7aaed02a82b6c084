// The class list, one class with its pupils, and setting a class's homework.
#include "server/teacher/Html.h"
#include "server/teacher/TeacherPages.h"

#include <cmath>
#include <cstdio>

namespace rp::server {

namespace {

// One row describes a homework field for both sides: ClassPage builds the number input from it and
// SetHomework checks the posted value against the same limits. Least and Most are both allowed
// values, and Field is the name under which the form posts.
struct HomeworkBounds {
    const char* Field;
    const char* Label;
    int64_t Least, Most, Default;
};

// As `admin homework add` takes them.
constexpr HomeworkBounds kHomeworkFields[] = {
    {"beats", "拍号编号", 1, 64, 4},       {"rhythm", "节奏型编号", 1, 64, 1},    {"bpm", "速度（BPM）", 1, 400, 80},
    {"time", "时长（秒）", 1, 86400, 120}, {"points", "奖励积分", 0, 100000, 10},
};

// Masks the four middle digits of an 11-character number, so 01234567890 becomes 012****7890. Any
// other length is returned unchanged, including the empty string that ClassPage's query gives for
// a pupil without a number.
std::string MaskedMobile(const std::string& mobile)
{
    if (mobile.size() != 11) return mobile;
    return mobile.substr(0, 3) + "****" + mobile.substr(7);
}

std::string PercentText(double value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f%%", value);
    return buf;
}

// Monday 00:00 of the China-time week that holds the moment.
int64_t WeekStart(int64_t now)
{
    // Midnight in China is 16:00 UTC of the day before, so the eight hours are added back before
    // dividing to get the number of the China-time day.
    int64_t day = html::DayStart(now);
    int64_t dayNumber = (day + 8 * 3600) / 86400; // 1970-01-01 was a Thursday
    // Day 0, a Thursday, gives 3, and day 4, the Monday after it, gives 0. The second remainder is
    // for days before 1970, where % yields a negative number: day -4, a Sunday, gives (-1 + 7) % 7
    // = 6.
    int64_t sinceMonday = ((dayNumber + 3) % 7 + 7) % 7;
    return day - sinceMonday * 86400;
}

// The limit counts bytes, not characters: 48 bytes hold 16 Chinese characters of three UTF-8 bytes
// each, which is the figure CreateClass tells the teacher. The maxlength of the form counts
// characters, so a longer name can still arrive here.
bool ValidClassName(const std::string& name)
{
    if (name.empty() || name.size() > 48) return false;
    // With a signed char the bytes of Chinese text would be negative and fall below 0x20, refusing
    // such names.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return name.find_first_not_of(' ') != std::string::npos;
}

// Turns the done value that the redirects below put in the address into a sentence. An unknown
// value gives null and no notice, so text from the address is never shown itself.
const char* NoticeText(const std::string& done)
{
    if (done == "pupil") return "已把学生加入班级。";
    if (done == "removed") return "已把学生移出班级。";
    if (done == "homework") return "作业已布置给班级里的每位学生，学生打开应用的“作业”就能看到。";
    return nullptr;
}

} // namespace

// A class that does not exist and one of another teacher both give false. The methods below that
// take a class id filter by that id alone, so ownership has to be settled before they are called.
bool TeacherPages::OwnsClass(const Visit& v, int64_t classId)
{
    return mDb.QueryInt("SELECT 1 FROM classes WHERE id = ? AND teacher_id = ?", classId, v.Session.TeacherId)
        .has_value();
}

// Serves as the normal page and as the answer to a refused CreateClass, which passes its message
// and status 400. An empty error shows no message.
void TeacherPages::ClassList(Visit& v, const std::string& error, int status)
{
    auto lease = mDb.Lock();
    std::string body;
    if (!error.empty()) body += "<p class=\"error\">" + html::Escape(error) + "</p>";
    body += "<section><h2>我的班级</h2>";
    Statement s = mDb.Prepare("SELECT c.id, c.name, (SELECT COUNT(*) FROM class_pupils p WHERE p.class_id = c.id) "
                              "FROM classes c WHERE c.teacher_id = ? ORDER BY c.id");
    s.Bind(1, v.Session.TeacherId);
    std::string rows;
    while (s.Step())
        rows += "<tr><td><a href=\"/teacher/classes/" + std::to_string(s.Int(0)) + "\">" + html::Escape(s.Text(1)) +
                "</a></td><td>" + std::to_string(s.Int(2)) + "</td></tr>";
    // The rows are gathered first, so that a teacher without classes gets a hint in place of an
    // empty table.
    if (rows.empty())
        body += "<p class=\"muted\">还没有班级。请在下面填写班级名称，创建第一个班级。</p>";
    else
        body += "<div class=\"table\"><table><thead><tr><th>班级</th><th>学生人数</th></tr></thead><tbody>" + rows +
                "</tbody></table></div>";
    body += "</section><section><h2>新建班级</h2><form class=\"row\" method=\"post\" action=\"/teacher/classes\">" +
            html::CsrfField(v.Session.Csrf) +
            "<label>班级名称<input type=\"text\" name=\"name\" maxlength=\"48\" required "
            "placeholder=\"例如：周六小鼓班\"></label><button type=\"submit\">创建班级</button></form></section>";
    Html(v, "班级", body, status);
}

void TeacherPages::CreateClass(Visit& v)
{
    std::string name = v.Form.Text("name").value_or("");
    if (!ValidClassName(name)) return ClassList(v, "请填写班级名称（不超过 16 个汉字）。", 400);
    // RETURNING hands back the new id from the insert itself, so no second query has to find the
    // row for the redirect.
    int64_t id = mDb.QueryInt("INSERT INTO classes(teacher_id, name, created_at) VALUES (?, ?, ?) RETURNING id",
                              v.Session.TeacherId, name, v.Now)
                     .value_or(0);
    Redirect(v.Res, "/teacher/classes/" + std::to_string(id));
}

// Also the answer to a refused AddPupil or SetHomework, which pass a message and status 400. On
// success they redirect here with a done value instead, so reloading the page does not post the
// form again.
void TeacherPages::ClassPage(Visit& v, int64_t classId, const std::string& error, int status)
{
    auto lease = mDb.Lock();
    const std::string classPath = "/teacher/classes/" + std::to_string(classId);
    Statement named = mDb.Prepare("SELECT name FROM classes WHERE id = ?");
    named.Bind(1, classId);
    // A class without a row gives an empty title and the page is still built.
    std::string className = named.Step() ? named.Text(0) : std::string();

    std::string body;
    if (!error.empty()) body += "<p class=\"error\">" + html::Escape(error) + "</p>";
    // The notice of an earlier success is left out when there is an error to show.
    if (FormBody query; error.empty() && query.Parse(v.Req.Query))
        if (const char* notice = NoticeText(query.Text("done").value_or("")))
            body += "<p class=\"notice\">" + html::Escape(notice) + "</p>";

    body += "<section><h2>学生</h2>";
    const int64_t week = WeekStart(v.Now);
    // Each figure has a subquery of its own because joining the tables would multiply their rows:
    // 3 practice records and 2 song records would give 6 rows, and both time sums would come out
    // too high. MAX and AVG over no rows give NULL, which the loop tests for, while the sums are
    // turned into 0 here. The week start is bound twice, once for each sum.
    Statement s = mDb.Prepare(
        "SELECT u.id, u.nickname, COALESCE(u.mobile, ''), "
        "(SELECT MAX(p.created_at) FROM practice_records p WHERE p.user_id = u.id), "
        "(SELECT MAX(r.created_at) FROM song_records r WHERE r.user_id = u.id), "
        "(SELECT COALESCE(SUM(p.time), 0) FROM practice_records p WHERE p.user_id = u.id AND p.created_at >= ?), "
        "(SELECT COALESCE(SUM(r.time), 0) FROM song_records r WHERE r.user_id = u.id AND r.created_at >= ?), "
        "(SELECT COUNT(*) FROM homework h WHERE h.user_id = u.id AND h.class_id = cp.class_id), "
        "(SELECT COUNT(*) FROM homework h JOIN homework_done d ON d.homework_id = h.id AND d.user_id = u.id "
        "WHERE h.user_id = u.id AND h.class_id = cp.class_id), "
        "(SELECT AVG(p.accuracy) FROM practice_records p WHERE p.user_id = u.id) "
        "FROM class_pupils cp JOIN users u ON u.id = cp.user_id WHERE cp.class_id = ? ORDER BY cp.added_at, u.id");
    s.BindAll(week, week, classId);
    std::string rows;
    while (s.Step()) {
        const std::string pupil = std::to_string(s.Int(0));
        // The later of the last practice and the last song. 0 stands for neither and is shown as
        // not having practised yet.
        int64_t last = std::max(s.IsNull(3) ? 0 : s.Int(3), s.IsNull(4) ? 0 : s.Int(4));
        // The seconds are added before dividing, so 50 s of practice and 50 s of songs count as 1
        // minute; dividing each first would give 0.
        int64_t minutes = (s.Int(5) + s.Int(6)) / 60;
        rows += "<tr><td><a href=\"/teacher/pupils/" + pupil + "\">" + html::Escape(s.Text(1)) +
                "</a><br><span class=\"muted\">" + html::Escape(MaskedMobile(s.Text(2))) + "</span></td><td>" +
                (last ? html::DateTime(last) : std::string("还没有练习")) + "</td><td>" + std::to_string(minutes) +
                "</td><td>" + std::to_string(s.Int(8)) + " / " + std::to_string(s.Int(7)) + "</td><td>" +
                (s.IsNull(9) ? std::string("—") : PercentText(s.Real(9))) +
                "</td><td><form class=\"inline\" method=\"post\" action=\"" + classPath + "/pupils/" + pupil +
                "/remove\">" + html::CsrfField(v.Session.Csrf) +
                "<button class=\"quiet\" type=\"submit\">移出</button></form></td></tr>";
    }
    if (rows.empty())
        body += "<p class=\"muted\">班级里还没有学生。请在下面填写学生注册应用时用的手机号，把学生加进来。</p>";
    else
        body += "<div class=\"table\"><table><thead><tr><th>学生</th><th>最近练习</th><th>本周练习（分钟）</th>"
                "<th>完成作业</th><th>平均准确率</th><th></th></tr></thead><tbody>" +
                rows + "</tbody></table></div>";
    body += "<form class=\"row\" method=\"post\" action=\"" + classPath + "/pupils\">" +
            html::CsrfField(v.Session.Csrf) +
            "<label>学生手机号<input type=\"tel\" name=\"mobile\" maxlength=\"11\" inputmode=\"numeric\" required "
            "placeholder=\"学生注册用的手机号\"></label><button type=\"submit\">加入班级</button></form></section>";

    body += "<section><h2>布置作业</h2><p class=\"muted\">节拍器练习，布置给班级里的每位学生。拍号编号 1–4 "
            "对应 1/4–4/4 拍；节奏型编号见应用里的节奏型书（1 为四分音符，2 为八分音符）。</p>"
            "<form method=\"post\" action=\"" +
            classPath + "/homework\">" + html::CsrfField(v.Session.Csrf) + "<div class=\"fields\">";
    // The limits written here only guide the browser; SetHomework checks the posted values again.
    for (const HomeworkBounds& b : kHomeworkFields)
        body += std::string("<label>") + b.Label + "<input type=\"number\" name=\"" + b.Field + "\" min=\"" +
                std::to_string(b.Least) + "\" max=\"" + std::to_string(b.Most) + "\" value=\"" +
                std::to_string(b.Default) + "\" required></label>";
    body += "<label>截止日期（可不填）<input type=\"date\" name=\"due\"></label></div>"
            "<p><button type=\"submit\">布置作业</button></p></form>";

    // An assignment is stored as one row per pupil, and the rows set together share their values
    // and creation time, so grouping by these folds them back into one line. COUNT(*) is the
    // number of pupils, and COUNT(d.user_id) skips the NULLs of the left join and so counts those
    // who are done: 12 pupils with 5 done show as 5 / 12. The limit applies to the groups, not to
    // the single rows.
    Statement h = mDb.Prepare(
        "SELECT h.beats, h.rhythm, h.bpm, h.time, h.points, h.created_at, COALESCE(h.due_at, 0), COUNT(*), "
        "COUNT(d.user_id) FROM homework h LEFT JOIN homework_done d ON d.homework_id = h.id AND d.user_id = h.user_id "
        "WHERE h.class_id = ? GROUP BY h.beats, h.rhythm, h.bpm, h.time, h.points, h.created_at, h.due_at "
        "ORDER BY h.created_at DESC LIMIT 100");
    h.Bind(1, classId);
    std::string work;
    while (h.Step())
        work += "<tr><td>" + html::DateTime(h.Int(5)) + "</td><td>" + std::to_string(h.Int(0)) + "</td><td>" +
                std::to_string(h.Int(1)) + "</td><td>" + std::to_string(h.Int(2)) + "</td><td>" +
                std::to_string(h.Int(3)) + "</td><td>" + std::to_string(h.Int(4)) + "</td><td>" +
                (h.Int(6) ? html::Date(h.Int(6)) : std::string("—")) + "</td><td>" + std::to_string(h.Int(8)) + " / " +
                std::to_string(h.Int(7)) + "</td></tr>";
    if (!work.empty())
        body += "<h2>已布置的作业</h2><div class=\"table\"><table><thead><tr><th>布置时间</th><th>拍号</th><th>节奏型"
                "</th><th>BPM</th><th>秒</th><th>积分</th><th>截止</th><th>完成</th></tr></thead><tbody>" +
                work + "</tbody></table></div>";
    body += "</section>";
    Html(v, className, body, status);
}

// Adds only pupils who already have an account with this number and creates none. The number must
// be exactly 11 ASCII digits, so spaces or a country prefix are refused before the database is
// asked.
void TeacherPages::AddPupil(Visit& v, int64_t classId)
{
    std::string mobile = v.Form.Text("mobile").value_or("");
    bool digits = mobile.size() == 11 && mobile.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) return ClassPage(v, classId, "请填写 11 位手机号。", 400);
    bool found = false, already = false;
    // The lookup, the membership check and the insert share one transaction, so two requests at
    // once cannot both find the pupil absent and insert twice. The outcome leaves through found
    // and already, and the page is written afterwards, outside the transaction.
    mDb.Transaction([&] {
        auto user = mDb.QueryInt("SELECT id FROM users WHERE mobile = ?", mobile);
        found = user.has_value();
        already = false;
        if (!found) return;
        already =
            mDb.QueryInt("SELECT 1 FROM class_pupils WHERE class_id = ? AND user_id = ?", classId, *user).has_value();
        if (!already)
            mDb.Run("INSERT INTO class_pupils(class_id, user_id, added_at) VALUES (?, ?, ?)", classId, *user, v.Now);
    });
    if (!found) return ClassPage(v, classId, "没有用这个手机号注册的学生。请先让学生在应用里注册，再加入班级。", 400);
    if (already) return ClassPage(v, classId, "这位学生已经在班级里了。", 400);
    Redirect(v.Res, "/teacher/classes/" + std::to_string(classId) + "?done=pupil");
}

// Deletes the membership alone. Homework already set stays stored: it still counts in the class's
// homework table, and in the pupil's own figures if the pupil is added again.
void TeacherPages::RemovePupil(Visit& v, int64_t classId, int64_t pupilId)
{
    mDb.Run("DELETE FROM class_pupils WHERE class_id = ? AND user_id = ?", classId, pupilId);
    // Nothing deleted means that the pupil was not in this class, for example when the button was
    // pressed twice.
    if (mDb.Changes() == 0) return NotFound(v.Res);
    Redirect(v.Res, "/teacher/classes/" + std::to_string(classId) + "?done=removed");
}

// Checks the whole form before writing anything, and the first field that fails decides the
// message.
void TeacherPages::SetHomework(Visit& v, int64_t classId)
{
    int64_t values[std::size(kHomeworkFields)] = {};
    for (size_t i = 0; i < std::size(kHomeworkFields); ++i) {
        const HomeworkBounds& b = kHomeworkFields[i];
        auto value = v.Form.Int(b.Field);
        // A field that is missing or not a number gets the same message as one outside its limits.
        if (!value || *value < b.Least || *value > b.Most)
            return ClassPage(v, classId,
                             std::string("请把“") + b.Label + "”填成 " + std::to_string(b.Least) + " 到 " +
                                 std::to_string(b.Most) + " 之间的整数。",
                             400);
        values[i] = *value;
    }
    // Stays empty when no date was chosen. It is then stored as NULL, which ClassPage reads as 0
    // and shows as a dash.
    std::optional<int64_t> due;
    if (std::string text = v.Form.Text("due").value_or(""); !text.empty()) {
        int64_t end = 0;
        if (!html::ParseDate(text, end)) return ClassPage(v, classId, "截止日期的格式不对，请重新选择日期。", 400);
        if (end < v.Now) return ClassPage(v, classId, "截止日期已经过去了，请选择今天或以后的日期。", 400);
        due = end;
    }
    int64_t assigned = 0;
    // One transaction, so the homework reaches the whole class or nobody.
    mDb.Transaction([&] {
        // Set again inside the function, so that the count starts from zero each time it runs.
        assigned = 0;
        std::vector<int64_t> pupils;
        Statement s = mDb.Prepare("SELECT user_id FROM class_pupils WHERE class_id = ? ORDER BY user_id");
        s.Bind(1, classId);
        while (s.Step()) pupils.push_back(s.Int(0));
        // The ids were collected first, so reading the class is finished before the inserts begin.
        // Each row gets the same values and the same v.Now, which ClassPage depends on to group
        // them into one assignment.
        for (int64_t pupil : pupils) {
            Statement add = mDb.Prepare("INSERT INTO homework(user_id, beats, rhythm, bpm, time, points, created_at, "
                                        "class_id, due_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
            // Fills parameters 1 to 8, leaving the ninth for the due date. The values are taken by
            // index, so the order of kHomeworkFields has to match the columns beats, rhythm, bpm,
            // time and points.
            add.BindAll(pupil, values[0], values[1], values[2], values[3], values[4], v.Now, classId);
            if (due)
                add.Bind(9, *due);
            else
                add.BindNull(9);
            add.Run();
            ++assigned;
        }
    });
    // Zero can only mean an empty class, and then nothing was inserted that would need undoing.
    if (assigned == 0) return ClassPage(v, classId, "班级里还没有学生，请先把学生加入班级再布置作业。", 400);
    Redirect(v.Res, "/teacher/classes/" + std::to_string(classId) + "?done=homework");
}

} // namespace rp::server
