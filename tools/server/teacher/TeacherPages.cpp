/*
 * Serves the pages under /teacher/. Serve sets the common headers, lets Route pick the handler and
 * turns an exception into an error page. Route answers the stylesheet and the login without a
 * session; for the rest it finds the session, checks the token of a posted form and then that the
 * class or pupil is the teacher's own. Handlers receive all this as a Visit and rely on those
 * checks. The song upload is the exception: its form is multipart, so UploadSong checks size and
 * token itself.
 */
#include "server/teacher/TeacherPages.h"

#include "server/Crypto.h"
#include "server/ServerLog.h"
#include "server/teacher/Html.h"

#include <charconv>

namespace rp::server {

namespace {

// "/teacher/classes/12/pupils" → {"classes", "12", "pupils"}.
std::vector<std::string> PathSegments(const std::string& path)
{
    std::vector<std::string> parts;
    // Skips the first eight characters without comparing them, so the path must already begin with
    // "/teacher".
    size_t at = std::string("/teacher").size();
    while (at < path.size()) {
        size_t next = path.find('/', at + 1);
        // In "/teacher/classes/12", at is 8 and next is 16, so the part is the seven characters
        // from 9, "classes".
        std::string part = path.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        // Empty parts are dropped: "/teacher" and "/teacher/" both give an empty list, and a
        // doubled slash changes nothing.
        if (!part.empty()) parts.push_back(part);
        if (next == std::string::npos) break;
        at = next;
    }
    return parts;
}

// Decimal ids only, as the pages write them.
std::optional<int64_t> PathId(const std::string& text)
{
    // Eighteen digits always fit an int64_t, whose largest value has nineteen.
    if (text.empty() || text.size() > 18) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12x" is refused, as are zero and negative numbers.
    if (ec != std::errc() || end != text.data() + text.size() || value <= 0) return std::nullopt;
    return value;
}

// Cache-Control has to stay first, and res must arrive without headers: Route replaces the first
// header when it serves the stylesheet.
void AddPageHeaders(HttpResponse& res)
{
    res.Headers.push_back({"Cache-Control", "no-store"});
    res.Headers.push_back({"X-Content-Type-Options", "nosniff"});
    res.Headers.push_back({"X-Frame-Options", "DENY"});
    res.Headers.push_back({"Referrer-Policy", "same-origin"});
    // Everything not named is blocked, scripts and inline styles included, so a page that needs
    // more must extend this line. Inline SVG is part of the page and needs no entry.
    res.Headers.push_back({"Content-Security-Policy", "default-src 'none'; style-src 'self'; img-src 'self'; "
                                                      "form-action 'self'; frame-ancestors 'none'; base-uri 'none'"});
}

// Takes no session name or token, because errors can arise before a session is known.
std::string PageOfError(const std::string& title, const std::string& text)
{
    return html::Page(title, "<section><p class=\"error\">" + html::Escape(text) +
                                 "</p><p><a href=\"/teacher/\">返回班级列表</a></p></section>");
}

} // namespace

// mAccounts keeps references to mDb and mHasher, so both must live as long as it does. The clock
// is passed in, which lets a caller supply its own time.
TeacherPages::TeacherPages(Database& db, const ServerConfig& config, PasswordHasher::Cost cost,
                           std::function<int64_t()> clock)
    : mDb(db), mConfig(config), mHasher(cost), mAccounts(mDb, mHasher), mClock(std::move(clock))
{}

void TeacherPages::Serve(const HttpRequest& req, HttpResponse& res)
{
    AddPageHeaders(res);
    try {
        Route(req, res);
    } catch (const std::exception& e) {
        // The cause goes to the log only; the browser gets a general text.
        ServerLog::Error(req.Method + " " + req.Path + " failed: " + e.what());
        res.Status = 500;
        res.ContentType = "text/html; charset=utf-8";
        res.Body = PageOfError("出错了", "服务器暂时出错，请稍后刷新页面再试。");
    }
}

// Route gives this one answer for an id that does not exist and for one that is not the teacher's,
// so the reply does not tell them apart.
void TeacherPages::NotFound(HttpResponse& res)
{
    res.Status = 404;
    res.ContentType = "text/html; charset=utf-8";
    res.Body = PageOfError("找不到页面", "没有这个页面，或者它不属于您的班级。请从班级列表重新进入。");
}

void TeacherPages::Forbidden(HttpResponse& res, const std::string& why)
{
    res.Status = 403;
    res.ContentType = "text/html; charset=utf-8";
    res.Body = PageOfError("无法提交", why);
}

// After a 303 the browser fetches the target with GET, so reloading the new page does not post the
// form again. The link serves a client that does not follow.
void TeacherPages::Redirect(HttpResponse& res, const std::string& to)
{
    res.Status = 303;
    res.Headers.push_back({"Location", to});
    res.ContentType = "text/html; charset=utf-8";
    res.Body = "<!DOCTYPE html><a href=\"" + html::Escape(to) + "\">继续</a>";
}

void TeacherPages::Html(Visit& v, const std::string& title, const std::string& body, int status)
{
    v.Res.Status = status;
    v.Res.ContentType = "text/html; charset=utf-8";
    v.Res.Body = html::Page(title, body, v.Session.Name, v.Session.Csrf);
}

// Returns the first cookie of that name, undecoded. A missing cookie and one with an empty value
// both give an empty string.
std::string TeacherPages::Cookie(const HttpRequest& req, const std::string& name)
{
    const std::string header = req.Header("cookie");
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(at, end - at);
        size_t first = pair.find_first_not_of(' ');
        if (first != std::string::npos) pair = pair.substr(first);
        // Comparing with the "=" keeps a longer name that starts the same way from matching.
        if (pair.rfind(name + "=", 0) == 0) return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

std::string TeacherPages::CookieAttributes(const HttpRequest& req) const
{
    // The cookies are cleared with these same attributes too: a browser only replaces a cookie
    // whose path matches. HttpOnly keeps them from scripts, and SameSite=Strict from requests that
    // other sites start.
    std::string attributes = "; Path=/teacher; HttpOnly; SameSite=Strict";
    // Secure when the pages are reached over TLS (a TLS front ahead of the server says so).
    bool tls = mConfig.PublicUrl.rfind("https://", 0) == 0 || req.Header("x-forwarded-proto") == "https";
    if (tls) attributes += "; Secure";
    return attributes;
}

void TeacherPages::Route(const HttpRequest& req, HttpResponse& res)
{
    const bool get = req.Method == "GET" || req.Method == "HEAD";
    const bool post = req.Method == "POST";
    if (!get && !post) {
        res.Status = 405;
        res.Headers.push_back({"Allow", "GET, HEAD, POST"});
        return;
    }
    const std::vector<std::string> parts = PathSegments(req.Path);
    // Answered before the session is looked up, because the login page needs the stylesheet too.
    if (get && parts.size() == 1 && parts[0] == "style.css") {
        res.ContentType = "text/css; charset=utf-8";
        res.Body = html::StyleSheet();
        res.Headers.erase(res.Headers.begin()); // a stylesheet may be cached
        res.Headers.insert(res.Headers.begin(), {"Cache-Control", "max-age=3600"});
        return;
    }
    if (parts.size() == 1 && parts[0] == "login") {
        if (post) return Login(req, res);
        return LoginPage(req, res, {}, 200);
    }

    const int64_t now = mClock();
    auto session = mAccounts.Find(Cookie(req, kCookie), now);
    if (!session) {
        // A page view is sent to the login, while a posted form is refused with a text, since a
        // redirect would drop its content silently.
        if (get) return Redirect(res, "/teacher/login");
        return Forbidden(res, "您还没有登录或登录已过期，请重新登录后再提交。");
    }
    Visit v{req, res, *session, now, {}};
    // A song is larger than the form limit and not URL-encoded, so the checks below would refuse
    // every upload.
    const bool upload = post && parts.size() == 1 && parts[0] == "songs";
    if (post && !upload) {
        if (req.BodyTooLarge || req.Body.size() > kMaxFormBytes)
            return Forbidden(res, "提交的内容太长，请检查后重试。");
        bool fieldsFit = v.Form.Parse(req.Body);
        // Every field must fit, known or not; one that is too long refuses the form just as a
        // wrong token does.
        for (const auto& [name, value] : v.Form.Fields()) fieldsFit = fieldsFit && value.size() <= kMaxFormField;
        auto csrf = v.Form.Text("csrf");
        if (!fieldsFit || !csrf || csrf->size() != v.Session.Csrf.size() || !SecureEquals(*csrf, v.Session.Csrf))
            return Forbidden(res, "页面已过期，请刷新页面后重新提交。");
    }

    if (parts.empty()) {
        if (get) return ClassList(v);
        return NotFound(res);
    }
    const std::string& head = parts[0];
    if (head == "logout" && parts.size() == 1 && post) return Logout(v);
    if (head == "songs" && parts.size() == 1) return post ? UploadSong(v) : SongList(v);
    if (head == "classes") {
        if (parts.size() == 1) {
            if (post) return CreateClass(v);
            return Redirect(res, "/teacher/");
        }
        auto classId = PathId(parts[1]);
        // Covers every route below a class, so the handlers can take the class id as the teacher's
        // own.
        if (!classId || !OwnsClass(v, *classId)) return NotFound(res);
        if (parts.size() == 2 && get) return ClassPage(v, *classId);
        if (parts.size() == 3 && parts[2] == "pupils" && post) return AddPupil(v, *classId);
        if (parts.size() == 3 && parts[2] == "homework" && post) return SetHomework(v, *classId);
        if (parts.size() == 5 && parts[2] == "pupils" && parts[4] == "remove" && post) {
            // Only the form of the pupil's id is checked here; the class is the one confirmed
            // above.
            auto pupilId = PathId(parts[3]);
            if (!pupilId) return NotFound(res);
            return RemovePupil(v, *classId, *pupilId);
        }
        return NotFound(res);
    }
    if (head == "pupils" && parts.size() == 2 && get) {
        std::string id = parts[1];
        // "7.csv" asks for pupil 7 as CSV. The length test leaves a bare ".csv" as it is, and
        // PathId then refuses it.
        bool csv = id.size() > 4 && id.compare(id.size() - 4, 4, ".csv") == 0;
        if (csv) id.resize(id.size() - 4);
        auto pupilId = PathId(id);
        // Tested ahead of the choice of format, so the page and the CSV are guarded alike.
        if (!pupilId || !Teaches(v, *pupilId)) return NotFound(res);
        return csv ? PupilCsv(v, *pupilId) : PupilPage(v, *pupilId);
    }
    NotFound(res);
}

void TeacherPages::LoginPage(const HttpRequest& req, HttpResponse& res, const std::string& error, int status)
{
    // Someone already signed in goes straight on. With an error to show, this is skipped so that
    // the message appears.
    if (error.empty() && mAccounts.Find(Cookie(req, kCookie), mClock())) return Redirect(res, "/teacher/");
    // The form's token before any session: a random value in a cookie of its own and in the form,
    // which another site can neither read nor set.
    std::string token = RandomHex(16);
    // Each showing replaces the cookie, so only the form of the latest login page matches it.
    res.Headers.push_back({"Set-Cookie", std::string(kLoginCookie) + "=" + token + CookieAttributes(req)});
    std::string body = "<section class=\"login\">";
    if (!error.empty()) body += "<p class=\"error\">" + html::Escape(error) + "</p>";
    body += "<form class=\"stack\" method=\"post\" action=\"/teacher/login\">" + html::CsrfField(token) +
            "<label for=\"name\">用户名</label><input type=\"text\" id=\"name\" name=\"name\" "
            "autocomplete=\"username\" maxlength=\"48\" required autofocus>"
            "<label for=\"password\">密码</label><input type=\"password\" id=\"password\" name=\"password\" "
            "autocomplete=\"current-password\" maxlength=\"64\" required>"
            "<p><button type=\"submit\">登录</button></p></form>"
            "<p class=\"muted\">还没有账号？请联系管理员开通教师账号。</p></section>";
    res.Status = status;
    res.ContentType = "text/html; charset=utf-8";
    res.Body = html::Page("教师登录", body);
}

void TeacherPages::Login(const HttpRequest& req, HttpResponse& res)
{
    FormBody form;
    if (req.BodyTooLarge || req.Body.size() > kMaxFormBytes || !form.Parse(req.Body))
        return Forbidden(res, "提交的内容无法读取，请刷新登录页后重试。");
    const std::string expected = Cookie(req, kLoginCookie);
    auto csrf = form.Text("csrf");
    // RandomHex(16) gives 32 digits. Requiring that length stops a request without the cookie from
    // passing with an empty field.
    if (expected.size() != 32 || !csrf || csrf->size() != expected.size() || !SecureEquals(*csrf, expected))
        return Forbidden(res, "登录页已过期，请刷新登录页后重新登录。");
    std::string name = form.Text("name").value_or("");
    std::string password = form.Text("password").value_or("");
    // Answered like a wrong password, but before Check, so neither the tries table nor the hasher
    // sees oversized input.
    if (name.size() > kMaxFormField || password.size() > kMaxFormField)
        return LoginPage(req, res, "用户名或密码不正确，请重新输入。", 401);
    const int64_t now = mClock();
    auto checked = mAccounts.Check(name, password, req.Peer, now);
    if (checked.Result == TeacherAccounts::Checked::Locked)
        return LoginPage(req, res, "登录失败次数过多，请 15 分钟后再试。", 429);
    if (checked.Result == TeacherAccounts::Checked::Wrong)
        return LoginPage(req, res, "用户名或密码不正确，请重新输入。", 401);
    // A fresh session on every log-on, so a value planted before it is worth nothing.
    std::string old = Cookie(req, kCookie);
    // Ends the browser's earlier session in the database as well; replacing the cookie alone would
    // leave it open until it went idle.
    if (!old.empty()) mAccounts.Close(old);
    std::string token = mAccounts.Open(checked.TeacherId, now);
    res.Headers.push_back({"Set-Cookie", std::string(kCookie) + "=" + token + CookieAttributes(req)});
    // Max-Age=0 makes the browser delete the login cookie, which has done its work.
    res.Headers.push_back({"Set-Cookie", std::string(kLoginCookie) + "=" + CookieAttributes(req) + "; Max-Age=0"});
    Redirect(res, "/teacher/");
}

void TeacherPages::Logout(Visit& v)
{
    // The session's row goes first, so a copy of the cookie value is of no use even if the browser
    // keeps it. Route has already checked the form's token.
    mAccounts.Close(Cookie(v.Req, kCookie));
    v.Res.Headers.push_back({"Set-Cookie", std::string(kCookie) + "=" + CookieAttributes(v.Req) + "; Max-Age=0"});
    Redirect(v.Res, "/teacher/login");
}

} // namespace rp::server
