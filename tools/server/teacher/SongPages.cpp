// The songs page: the teacher's uploads and the form that makes a MIDI file a song of a course.
#include "server/Crypto.h"
#include "server/teacher/Html.h"
#include "server/teacher/Multipart.h"
#include "server/teacher/SongUpload.h"
#include "server/teacher/TeacherPages.h"

namespace rp::server {

namespace {

// Room for the form's text fields and the part headers beside the largest file taken.
constexpr size_t kUploadSlack = 64 * 1024;

// Any problem without a text of its own gets the general one, and that includes None, so
// UploadSong tests for None before it asks for a text.
const char* UploadProblemText(Multipart::Problem problem)
{
    switch (problem) {
        case Multipart::Problem::FileTooLarge:
            return "文件太大：MIDI 文件不能超过 1 MB。请换一个较小的文件。";
        case Multipart::Problem::FieldTooLong:
            return "曲名太长，请改短后重新上传。";
        default:
            return "上传的内容无法读取，请刷新页面后重新上传。";
    }
}

} // namespace

// Doubles as the answer to a refused upload: UploadSong passes the reason and the status, and the
// teacher gets the form back with the message above it.
void TeacherPages::SongList(Visit& v, const std::string& error, int status)
{
    // Held until the function returns, so it spans the three queries below.
    auto lease = mDb.Lock();
    std::string body;
    if (!error.empty()) body += "<p class=\"error\">" + html::Escape(error) + "</p>";
    FormBody query;
    // The notice belongs to the redirect after a successful upload, such as "?added=12". With an
    // error to show, the query string is not read.
    if (error.empty() && query.Parse(v.Req.Query))
        if (auto added = query.Int("added")) {
            // The id comes from the address bar, so the teacher's own id is part of the condition:
            // another teacher's song gives no row and no notice.
            Statement s = mDb.Prepare("SELECT g.name, t.strokes, t.seconds FROM teacher_songs t JOIN songs g ON g.id = "
                                      "t.song_id WHERE t.song_id = ? AND t.teacher_id = ?");
            s.BindAll(*added, v.Session.TeacherId);
            if (s.Step())
                body += "<p class=\"notice\">已添加《" + html::Escape(s.Text(0)) + "》：" + std::to_string(s.Int(1)) +
                        " 个鼓点，约 " + std::to_string(s.Int(2)) +
                        " 秒。学生在应用里这门课程的“练习”中能看到它，学完这门课的基础曲目后就能弹。</p>";
        }

    // The form must be multipart for the file's bytes to be sent. Its limits only help the
    // browser; UploadSong and SongUpload::Add check everything again.
    body += "<section><h2>上传 MIDI 曲目</h2><p class=\"muted\">通用 MIDI 鼓谱（鼓在第 10 通道），不超过 1 MB、"
            "不超过 10 分钟。手打的鼓和镲会变成乐谱上的鼓点。</p>"
            "<form class=\"stack\" method=\"post\" action=\"/teacher/songs\" enctype=\"multipart/form-data\">" +
            html::CsrfField(v.Session.Csrf) +
            "<label for=\"midi\">MIDI 文件</label><input type=\"file\" id=\"midi\" name=\"midi\" "
            "accept=\".mid,.midi,audio/midi\" required>"
            "<label for=\"title\">曲名</label><input type=\"text\" id=\"title\" name=\"title\" maxlength=\"48\" "
            "required>"
            "<label for=\"course\">课程</label><select id=\"course\" name=\"course\" required>";
    Statement courses = mDb.Prepare("SELECT c.id, l.name, c.name FROM courses c JOIN course_levels l ON "
                                    "l.id = c.level_id ORDER BY c.level_id, c.serial, c.id");
    while (courses.Step())
        body += "<option value=\"" + std::to_string(courses.Int(0)) + "\">" + html::Escape(courses.Text(1)) + " · " +
                html::Escape(courses.Text(2)) + "</option>";
    body += "</select><p><button type=\"submit\">上传并添加</button></p></form></section>";

    body += "<section><h2>我上传的曲目</h2>";
    // Songs uploaded in the same second are ordered by id, newest first. A song whose teacher was
    // removed has a NULL teacher_id and matches nobody here.
    Statement s =
        mDb.Prepare("SELECT g.id, g.name, c.name, t.file_name, t.strokes, t.seconds, t.created_at FROM teacher_songs t "
                    "JOIN songs g ON g.id = t.song_id JOIN courses c ON c.id = g.course_id WHERE t.teacher_id = ? "
                    "ORDER BY t.created_at DESC, g.id DESC");
    s.Bind(1, v.Session.TeacherId);
    std::string rows;
    while (s.Step())
        rows += "<tr><td>" + html::Escape(s.Text(1)) + "</td><td>" + html::Escape(s.Text(2)) + "</td><td>" +
                html::Escape(s.Text(3)) + "</td><td>" + std::to_string(s.Int(4)) + "</td><td>" +
                std::to_string(s.Int(5)) + "</td><td>" + html::DateTime(s.Int(6)) + "</td></tr>";
    // The rows are gathered first so that an empty list shows a sentence instead of a table with
    // only a head.
    if (rows.empty())
        body += "<p class=\"muted\">还没有上传过曲目。</p>";
    else
        body += "<div class=\"table\"><table><thead><tr><th>曲名</th><th>课程</th><th>文件</th><th>鼓点</th>"
                "<th>秒</th><th>上传时间</th></tr></thead><tbody>" +
                rows + "</tbody></table></div>";
    body += "</section>";
    Html(v, "曲目", body, status);
}

// Checks run in order: body size, multipart form, token, file, course number; then SongUpload::Add
// judges the content. Success ends in a redirect, so reloading the page does not send the file
// again.
void TeacherPages::UploadSong(Visit& v)
{
    const std::string tooLarge = UploadProblemText(Multipart::Problem::FileTooLarge);
    // The cap on the whole body is 1,048,576 + 65,536 = 1,114,112 bytes. A file slightly over 1 MB
    // can still pass it and is then caught by the parser's own file limit.
    if (v.Req.BodyTooLarge || v.Req.Body.size() > SongUpload::kMaxBytes + kUploadSlack)
        return SongList(v, tooLarge, 413);
    Multipart form;
    Multipart::Limits limits;
    limits.MaxFileBytes = SongUpload::kMaxBytes;
    Multipart::Problem problem = form.Parse(v.Req.Header("content-type"), v.Req.Body, limits);
    // The token is checked before anything else is looked at.
    auto csrf = form.Field("csrf");
    // A missing field or one of another length fails before SecureEquals is called.
    bool tokenOk = csrf && csrf->size() == v.Session.Csrf.size() && SecureEquals(*csrf, v.Session.Csrf);
    // A form that broke while being parsed may have lost its token, so the token decides the
    // answer: with it the teacher reads what was wrong with the form, without it the request is
    // refused with 403.
    if (problem != Multipart::Problem::None && problem != Multipart::Problem::FileTooLarge)
        return tokenOk ? SongList(v, UploadProblemText(problem), 400)
                       : Forbidden(v.Res, "页面已过期，请刷新页面后重新提交。");
    if (!tokenOk) return Forbidden(v.Res, "页面已过期，请刷新页面后重新提交。");
    if (problem == Multipart::Problem::FileTooLarge) return SongList(v, tooLarge, 413);
    if (!form.HasFile() || form.FileField() != "midi") return SongList(v, "请选择一个 MIDI 文件。", 400);
    // FormBody is used only for its number parsing. Whether the course exists is left to
    // SongUpload::Add.
    FormBody numbers;
    numbers.Set("course", form.Field("course").value_or(""));
    auto course = numbers.Int("course");
    if (!course) return SongList(v, "请选择课程。", 400);
    SongUpload upload(mDb, mConfig);
    auto outcome = upload.Add(form.FileBytes(), form.FileName(), form.Field("title").value_or(""), *course,
                              v.Session.TeacherId, v.Now);
    // 422 because the form itself was in order and its content was refused; Reason is already
    // worded for the teacher.
    if (!outcome.Ok) return SongList(v, outcome.Reason, 422);
    Redirect(v.Res, "/teacher/songs?added=" + std::to_string(outcome.SongId));
}

} // namespace rp::server
