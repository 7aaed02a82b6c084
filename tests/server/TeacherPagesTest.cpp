// The teacher's pages through real HTTP, on both storages.
#include "ServerFixture.h"

#include "server/PasswordHasher.h"
#include "server/teacher/TeacherAccounts.h"
#include "server/teacher/TeacherPages.h"
#include "support/MidiWriter.h"

#include <cstdlib>
#include <fstream>
#include <regex>

#include <sys/wait.h>

namespace rp::server::test {

namespace {

// An account the seeded database already has; the tests put it in classes and log on as it without
// registering it.
constexpr const char* kDemoMobile = "13800000000";

// A browser's part: the cookies it was given and the token of the last page it read.
struct Browser {
    // Name to bare value, without the attributes.
    std::map<std::string, std::string> Cookies;
    // Keeps the last token seen when a page brings none.
    std::string Csrf;

    // Joins the cookies as one header, for example a=1; b=2.
    std::string CookieHeader() const
    {
        std::string header;
        for (const auto& [name, value] : Cookies) header += (header.empty() ? "" : "; ") + name + "=" + value;
        return header;
    }
    void Take(const httplib::Result& res)
    {
        if (!res) return;
        // A reply may set several cookies, each in a header line of its own, so the whole range of
        // equal keys is walked.
        for (auto it = res->headers.lower_bound("Set-Cookie"); it != res->headers.upper_bound("Set-Cookie"); ++it) {
            const std::string& line = it->second;
            size_t eq = line.find('='), end = line.find(';');
            // For sid=ab; Path=/ eq is 3 and end is 6, so the value is 2 characters from position
            // 4. Without a semicolon end is npos, the length comes out huge and substr takes the
            // rest of the line.
            std::string name = line.substr(0, eq), value = line.substr(eq + 1, end - eq - 1);
            // An empty value or a lifetime of zero is how a server deletes a cookie, so the
            // browser has to forget it.
            if (value.empty() || line.find("Max-Age=0") != std::string::npos)
                Cookies.erase(name);
            else
                Cookies[name] = value;
        }
        std::smatch m;
        static const std::regex field("name=\"csrf\" value=\"([0-9a-f]+)\"");
        // Takes the first token on the page; m points into the reply's body, which outlives it
        // here.
        if (std::regex_search(res->body, m, field)) Csrf = m[1];
    }
};

// Returns the whole header line, because Take drops the attributes that the cookie tests look at.
// Empty when the cookie was not set; the reply itself must exist.
std::string SetCookieOf(const httplib::Result& res, const std::string& name)
{
    for (auto it = res->headers.lower_bound("Set-Cookie"); it != res->headers.upper_bound("Set-Cookie"); ++it)
        if (it->second.rfind(name + "=", 0) == 0) return it->second;
    return {};
}

// A small GM drum groove: `bars` bars of snare eighths at 120 BPM on channel 10 (or another channel).
std::string DrumFile(int bars, int channel = 9, int note = 38)
{
    ::rp::test::MidiTrack track;
    // 500000 microseconds a quarter note is 120 BPM, and the 2 is a power of two, so the time
    // signature is 4/4.
    track.Tempo(0, 500000).TimeSignature(0, 4, 2);
    // With 480 ticks to the quarter an eighth is 240 ticks, counted from the note before; the
    // first starts at 0. Four bars give 32 notes, and each bar lasts 2 seconds. Every fourth note
    // is louder.
    for (int i = 0; i < bars * 8; ++i) track.NoteOn(i == 0 ? 0 : 240, note, i % 4 == 0 ? 110 : 80, channel);
    track.End(240);
    auto bytes = ::rp::test::MidiBytes(0, 480, {track});
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

class TeacherPagesTest : public BothBackends<> {
protected:
    // Adds two teachers, so that tests can try one teacher's ids and tokens with the other's
    // session.
    void SetUp() override
    {
        BothBackends<>::SetUp();
        // A skip or a fatal failure in the base only returns from the base's SetUp. Without this
        // check AddTeacher would use a server that is not there.
        if (IsSkipped() || HasFatalFailure()) return;
        AddTeacher("王老师", "teach-pass");
        AddTeacher("李老师", "other-pass");
    }

    // Writes the account through TeacherAccounts into the running server's database, with the same
    // cheap hash cost as the fixture's server.
    void AddTeacher(const std::string& name, const std::string& password)
    {
        PasswordHasher cheap(PasswordHasher::Cost{1, 1024, 1});
        ASSERT_EQ(TeacherAccounts(mServer->Db(), cheap).Add(name, password, mNow), TeacherAccounts::Added::Yes);
    }

    httplib::Headers HeadersOf(const Browser& b) const
    {
        httplib::Headers headers;
        // A browser without cookies sends no Cookie header at all.
        if (!b.Cookies.empty()) headers.insert({"Cookie", b.CookieHeader()});
        return headers;
    }

    // Loads a page and lets the browser keep its cookies and token. The client does not follow
    // redirects, so tests see the 303 itself.
    httplib::Result Open(Browser& b, const std::string& path)
    {
        auto res = mClient->Get(path.c_str(), HeadersOf(b));
        b.Take(res);
        return res;
    }

    // A form as the page sends it, with the browser's token unless the fields bring their own.
    httplib::Result Submit(Browser& b, const std::string& path, Fields fields, bool withToken = true)
    {
        // Appended after the caller's fields. A test that sends a token of its own, or none,
        // passes false.
        if (withToken) fields.push_back({"csrf", b.Csrf});
        auto res = mClient->Post(path.c_str(), HeadersOf(b), Body(fields), "application/x-www-form-urlencoded");
        b.Take(res);
        return res;
    }

    httplib::Result SignIn(Browser& b, const std::string& name, const std::string& password)
    {
        // The form's token and the cookie it is tied to come from this page, so it has to be
        // opened before the post.
        Open(b, "/teacher/login");
        return Submit(b, "/teacher/login", {{"name", name}, {"password", password}});
    }

    // Leaves the browser ready to post: signed in and holding the session's token.
    Browser SignedIn(const std::string& name = "王老师", const std::string& password = "teach-pass")
    {
        Browser b;
        auto res = SignIn(b, name, password);
        EXPECT_TRUE(res && res->status == 303) << (res ? res->body : "no reply");
        // Until here the browser still holds the token of the log-on form; the home page replaces
        // it with the session's.
        Open(b, "/teacher/");
        return b;
    }

    // Makes a class through the form and reads its id from the redirect: /teacher/classes/7 gives
    // 7. Returns 0 when there was no reply.
    int64_t MakeClass(Browser& b, const std::string& name)
    {
        auto res = Submit(b, "/teacher/classes", {{"name", name}});
        EXPECT_TRUE(res && res->status == 303);
        if (!res) return 0;
        std::string to = res->get_header_value("Location");
        return std::stoll(to.substr(to.rfind('/') + 1));
    }

    // Gives 0 if the account is not there.
    int64_t DemoPupil()
    {
        return mServer->Db().QueryInt("SELECT id FROM users WHERE mobile = ?", kDemoMobile).value_or(0);
    }

    // Sends the multipart form of the songs page. The token is a parameter so that a test can send
    // a wrong one.
    httplib::Result Upload(Browser& b, const std::string& midi, const std::string& title, const std::string& course,
                           const std::string& token)
    {
        // Each item is name, content, file name and type; the MIDI part alone has a file name, as
        // a file field would.
        httplib::MultipartFormDataItems items = {
            {"csrf", token, "", ""},
            {"midi", midi, "groove.mid", "audio/midi"},
            {"title", title, "", ""},
            {"course", course, "", ""},
        };
        auto res = mClient->Post("/teacher/songs", HeadersOf(b), items);
        b.Take(res);
        return res;
    }

    // Counts the files directly in a folder under assets; a missing folder throws.
    size_t FilesIn(const std::string& folder)
    {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(mDir / "assets" / folder)) n += e.is_regular_file();
        return n;
    }
};

TEST_P(TeacherPagesTest, SignInOpensASessionAndSignOutEndsIt)
{
    Browser b;
    auto first = Open(b, "/teacher/");
    ASSERT_TRUE(first);
    // Without a session the home page redirects to the log-on form.
    EXPECT_EQ(first->status, 303);
    EXPECT_EQ(first->get_header_value("Location"), "/teacher/login");

    auto wrong = SignIn(b, "王老师", "not-the-pass");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    EXPECT_NE(wrong->body.find("用户名或密码不正确"), std::string::npos);
    // The browser may hold the log-on form's cookie by now, but a wrong password must not bring
    // the session's.
    EXPECT_EQ(b.Cookies.count(TeacherPages::kCookie), 0u);

    auto right = SignIn(b, "王老师", "teach-pass");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 303);
    std::string cookie = SetCookieOf(right, TeacherPages::kCookie);
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
    EXPECT_EQ(cookie.find("Secure"), std::string::npos) << "plain HTTP: " << cookie;
    ASSERT_EQ(b.Cookies[TeacherPages::kCookie].size(), 64u);
    // Only a hash of the cookie value is stored.
    EXPECT_FALSE(mServer->Db().QueryInt("SELECT 1 FROM teacher_sessions WHERE token_hash = ?",
                                        b.Cookies[TeacherPages::kCookie]));

    auto home = Open(b, "/teacher/");
    ASSERT_TRUE(home);
    EXPECT_EQ(home->status, 200);
    EXPECT_NE(home->body.find("王老师"), std::string::npos);
    EXPECT_NE(home->get_header_value("Content-Security-Policy").find("default-src 'none'"), std::string::npos);

    // Copied before signing out, since the reply makes b forget its cookie while the copy goes on
    // sending it.
    Browser copy = b;
    auto out = Submit(b, "/teacher/logout", {});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    // The old cookie value is dead on the server, not only forgotten by the browser.
    auto after = Open(copy, "/teacher/");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 303);
}

// A second server on the same folder and database stands in for another process. It can accept the
// cookie and the token only if neither lives in the first server's memory.
TEST_P(TeacherPagesTest, ASessionOpenedOnOneProcessServesOnAnother)
{
    Browser b = SignedIn();
    ServerConfig config = mServer->Config();
    // The first server holds its own port, so this one asks for another free one.
    config.Port = 0;
    ApiServer second(config, nullptr, PasswordHasher::Cost{1, 1024, 1});
    // Both servers must agree on the time, or the session's age would differ between them.
    second.SetClock([this] { return mNow.load(); });
    ASSERT_TRUE(second.Start());
    httplib::Client other("127.0.0.1", second.Port());
    auto page = other.Get("/teacher/", HeadersOf(b));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // A post checks the session's token on the second server too, not only the cookie.
    auto made = other.Post("/teacher/classes", HeadersOf(b), Body({{"name", "另一进程的班"}, {"csrf", b.Csrf}}),
                           "application/x-www-form-urlencoded");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, 303);
    // The class made on the second server shows on the first.
    EXPECT_NE(Open(b, "/teacher/")->body.find("另一进程的班"), std::string::npos);
    second.Stop();
}

// The test server speaks plain HTTP; the forwarded header, which a proxy in front sets, is what
// makes the cookie Secure.
TEST_P(TeacherPagesTest, TheCookieIsSecureBehindTls)
{
    Browser b;
    Open(b, "/teacher/login");
    httplib::Headers headers = HeadersOf(b);
    headers.insert({"X-Forwarded-Proto", "https"});
    // Written out because Submit has no place for an extra header.
    auto res = mClient->Post("/teacher/login", headers,
                             Body({{"name", "王老师"}, {"password", "teach-pass"}, {"csrf", b.Csrf}}),
                             "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 303);
    EXPECT_NE(SetCookieOf(res, TeacherPages::kCookie).find("; Secure"), std::string::npos);
}

// The limit counts from the last request, not from signing in: after 22 hours in two steps of 11
// the session still works.
TEST_P(TeacherPagesTest, SessionsEndAfterTwelveHoursIdle)
{
    Browser b = SignedIn();
    mNow += 11 * 3600;
    ASSERT_EQ(Open(b, "/teacher/")->status, 200); // in use: the idle clock starts again
    mNow += 11 * 3600;
    ASSERT_EQ(Open(b, "/teacher/")->status, 200);
    // One second past twelve hours without a request ends it.
    mNow += 12 * 3600 + 1;
    EXPECT_EQ(Open(b, "/teacher/")->status, 303);
}

TEST_P(TeacherPagesTest, FailedSignInsLockTheNameLikePupilsLogOns)
{
    // A new browser each time, so the count cannot hang on a cookie.
    for (int i = 0; i < 5; ++i) {
        Browser b;
        ASSERT_EQ(SignIn(b, "王老师", "wrong-" + std::to_string(i))->status, 401);
    }
    Browser b;
    // The sixth try has the right password and is refused all the same.
    auto locked = SignIn(b, "王老师", "teach-pass");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->status, 429);
    EXPECT_NE(locked->body.find("15 分钟后再试"), std::string::npos);
    // The tries sit in the pupils' table of tries, the address among the devices.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM attempts WHERE kind = 'logon-device'"), 5);
    // Five failures lock the name, not the address: the other teacher signs in from the same one.
    Browser other;
    EXPECT_EQ(SignIn(other, "李老师", "other-pass")->status, 303);
    // One second past the 15 minutes the right password works again.
    mNow += 15 * 60 + 1;
    Browser later;
    EXPECT_EQ(SignIn(later, "王老师", "teach-pass")->status, 303);
}

TEST_P(TeacherPagesTest, PostsWithoutTheRightTokenOrSessionAreRefused)
{
    Browser b = SignedIn();
    // The wrong token below has the same 64 characters, so its refusal cannot come from its
    // length.
    ASSERT_EQ(b.Csrf.size(), 64u);
    struct Case {
        const char* What;
        Fields Form;
        // When false, the cookies are dropped and the post carries a good token without a session.
        bool KeepSession;
    };
    const Case cases[] = {
        {"no token", {{"name", "A"}}, true},
        {"wrong token", {{"name", "A"}, {"csrf", std::string(64, 'a')}}, true},
        {"short token", {{"name", "A"}, {"csrf", "abc"}}, true},
        {"no session", {{"name", "A"}, {"csrf", b.Csrf}}, false},
    };
    for (const Case& c : cases) {
        // Works on a copy, so that b keeps its session and token for the checks further down.
        Browser sender = b;
        if (!c.KeepSession) sender.Cookies.clear();
        // False keeps Submit from adding the good token to the bad form.
        auto res = Submit(sender, "/teacher/classes", c.Form, false);
        ASSERT_TRUE(res) << c.What;
        EXPECT_EQ(res->status, 403) << c.What;
    }
    // A 403 must also mean that nothing was stored.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM classes"), 0);
    // The log-on form carries a token of its own, tied to its cookie.
    Browser stranger;
    auto res =
        Submit(stranger, "/teacher/login", {{"name", "王老师"}, {"password", "teach-pass"}, {"csrf", b.Csrf}}, false);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403);
    // Another teacher's session token does not do.
    Browser li = SignedIn("李老师", "other-pass");
    Browser mixed = b;
    // The cookies of one teacher with the valid token of the other.
    mixed.Csrf = li.Csrf;
    EXPECT_EQ(Submit(mixed, "/teacher/classes", {{"name", "A"}})->status, 403);
}

TEST_P(TeacherPagesTest, ClassesPupilsAndHomeworkReachTheApp)
{
    Browser b = SignedIn();
    // The brackets in the name show whether the pages escape it: the list must contain &lt; and
    // not the raw sign.
    int64_t id = MakeClass(b, "周六<小鼓>班");
    ASSERT_GT(id, 0);
    const std::string path = "/teacher/classes/" + std::to_string(id);
    auto list = Open(b, "/teacher/");
    EXPECT_NE(list->body.find("周六&lt;小鼓&gt;班"), std::string::npos);
    EXPECT_EQ(list->body.find("周六<小鼓>班"), std::string::npos);

    // A name of blanks counts as empty.
    EXPECT_EQ(Submit(b, "/teacher/classes", {{"name", "  "}})->status, 400);
    auto unknown = Submit(b, path + "/pupils", {{"mobile", "13999999999"}});
    EXPECT_EQ(unknown->status, 400);
    EXPECT_NE(unknown->body.find("先让学生在应用里注册"), std::string::npos);
    auto added = Submit(b, path + "/pupils", {{"mobile", kDemoMobile}});
    ASSERT_EQ(added->status, 303);
    // A pupil already in the class cannot be added again.
    EXPECT_EQ(Submit(b, path + "/pupils", {{"mobile", kDemoMobile}})->status, 400);

    // Practice this week shows on the class page.
    int64_t pupil = DemoPupil();
    // Stored a minute before the fixture's clock: 600 seconds, which the page shows as 10 minutes.
    mServer->Db().Run(
        "INSERT INTO practice_records(user_id, beats, rhythm, bpm, count, time, early, late, right_count, "
        "miss, accuracy, created_at) VALUES (?, 4, 1, 80, 100, 600, 5, 5, 80, 10, 80.0, ?)",
        pupil, mNow.load() - 60);
    auto page = Open(b, path);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("演示同学"), std::string::npos);
    // The page hides the middle four digits of the mobile number.
    EXPECT_NE(page->body.find("138****0000"), std::string::npos);
    EXPECT_NE(page->body.find("<td>10</td>"), std::string::npos) << "ten minutes this week";
    EXPECT_NE(page->body.find("80.0%"), std::string::npos);

    // A valid form; each round below changes one field of it, so the refusal must come from that
    // field.
    const Fields good = {{"beats", "2"}, {"rhythm", "5"}, {"bpm", "96"}, {"time", "90"}, {"points", "7"}};
    // The tempo is tried just past both ends of its range. For the due date, 2020 lies before the
    // fixture's clock, which stands in 2027, and 30 February is not a day.
    for (auto [field, value] : std::vector<std::pair<std::string, std::string>>{{"bpm", "0"},
                                                                                {"bpm", "401"},
                                                                                {"time", "x"},
                                                                                {"beats", ""},
                                                                                {"due", "2020-01-01"},
                                                                                {"due", "2027-02-30"}}) {
        Fields form = good;
        bool replaced = false;
        for (auto& [n, v] : form)
            if (n == field) v = value, replaced = true;
        // The valid form has no due date, so that case adds the field instead of replacing it.
        if (!replaced) form.push_back({field, value});
        EXPECT_EQ(Submit(b, path + "/homework", form)->status, 400) << field << "=" << value;
    }
    Fields withDue = good;
    withDue.push_back({"due", "2027-12-31"});
    ASSERT_EQ(Submit(b, path + "/homework", withDue)->status, 303);
    // Exactly one row: the valid form, and none of the refused ones.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM homework WHERE class_id = ?", id), 1);

    // The pupil's app lists it among the tasks.
    auto logon = Post("/api_v2/account/login", {{"Mobile", kDemoMobile}, {"Pwd", "rhythm123"}}, "demo-phone");
    ASSERT_TRUE(Ok(logon)) << logon.Raw;
    auto work = Post("/api_v2/game/worklist", {{"UserId", std::to_string(pupil)}}, "demo-phone");
    ASSERT_FALSE(work.HasError) << work.Raw;
    bool found = false;
    for (auto& [key, item] : work.Inner.items())
        if (item.is_object() && item["WorkBeats"] == 2 && item["WorkRhythm"] == 5 && item["WorkBpm"] == 96 &&
            item["WorkTime"] == 90)
            found = true;
    EXPECT_TRUE(found) << work.Inner.dump();

    auto removed = Submit(b, path + "/pupils/" + std::to_string(pupil) + "/remove", {});
    EXPECT_EQ(removed->status, 303);
    // Removing a second time finds no such pupil in the class.
    EXPECT_EQ(Submit(b, path + "/pupils/" + std::to_string(pupil) + "/remove", {})->status, 404);
    EXPECT_EQ(Submit(b, path + "/homework", good)->status, 400) << "an empty class gets no homework";
}

// Another teacher's class or pupil gets the same 404 as an id that does not exist or is not a
// number, so the reply does not tell which ids are in use.
TEST_P(TeacherPagesTest, AnotherTeachersIdsAnswerNotFound)
{
    Browser wang = SignedIn();
    int64_t id = MakeClass(wang, "王的班");
    ASSERT_EQ(Submit(wang, "/teacher/classes/" + std::to_string(id) + "/pupils", {{"mobile", kDemoMobile}})->status,
              303);
    const std::string pupil = std::to_string(DemoPupil());
    // Shows first that the owner can open the page, so the 404s below are about who asks.
    ASSERT_EQ(Open(wang, "/teacher/pupils/" + pupil)->status, 200);

    Browser li = SignedIn("李老师", "other-pass");
    const std::string klass = "/teacher/classes/" + std::to_string(id);
    for (const std::string& path :
         std::vector<std::string>{klass, "/teacher/pupils/" + pupil, "/teacher/pupils/" + pupil + ".csv",
                                  "/teacher/classes/999999", "/teacher/classes/abc", "/teacher/pupils/-1"})
        EXPECT_EQ(Open(li, path)->status, 404) << path;
    EXPECT_EQ(Submit(li, klass + "/pupils", {{"mobile", kDemoMobile}})->status, 404);
    EXPECT_EQ(Submit(li, klass + "/homework",
                     {{"beats", "1"}, {"rhythm", "1"}, {"bpm", "60"}, {"time", "60"}, {"points", "0"}})
                  ->status,
              404);
    EXPECT_EQ(Submit(li, klass + "/pupils/" + pupil + "/remove", {})->status, 404);
    // The one row is the pupil added by the owner; neither the add nor the removal by the other
    // teacher changed it.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM class_pupils"), 1);
    // Counts only homework given to a class, as other homework may be there without one.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM homework WHERE class_id IS NOT NULL"), 0);
}

TEST_P(TeacherPagesTest, PupilPageChartsPracticeAndListsBestsAndHomework)
{
    Browser b = SignedIn();
    int64_t id = MakeClass(b, "班");
    Submit(b, "/teacher/classes/" + std::to_string(id) + "/pupils", {{"mobile", kDemoMobile}});
    Submit(b, "/teacher/classes/" + std::to_string(id) + "/homework",
           {{"beats", "4"}, {"rhythm", "2"}, {"bpm", "88"}, {"time", "60"}, {"points", "5"}});
    int64_t pupil = DemoPupil();
    auto& db = mServer->Db();
    // A nickname with markup, to see it escaped on the page.
    db.Run("UPDATE users SET nickname = ? WHERE id = ?", "=<script>x</script>", pupil);
    // Practice today, 3 and 40 days ago; the chart covers 30 days and may show two of them.
    for (int day : {0, 3, 40}) // the last is older than the chart
        db.Run("INSERT INTO practice_records(user_id, beats, rhythm, bpm, count, time, early, late, right_count, "
               "miss, accuracy, created_at) VALUES (?, 4, 1, 80, 100, 300, 5, 5, 80, 10, ?, ?)",
               pupil, 70.0 + day, mNow.load() - day * 86400);
    // Result and hours ago, oldest first. The best is neither the first nor the last, so the page
    // cannot swap the three columns unnoticed.
    for (auto [fraction, at] : std::vector<std::pair<int, int64_t>>{{50, 3}, {95, 2}, {70, 1}})
        db.Run("INSERT INTO song_records(user_id, song_id, course_id, level_id, type, fraction, pass_rate, bpm, time, "
               "hits, created_at) VALUES (?, 103, 1, 1, 0, ?, 80, 76, 60, 30, ?)",
               pupil, fraction, mNow.load() - at * 3600);

    auto page = Open(b, "/teacher/pupils/" + std::to_string(pupil));
    ASSERT_EQ(page->status, 200);
    const std::string& html = page->body;
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_NE(html.find("=&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
    // Counts how often a piece of text occurs in the page.
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = html.find(what); at != std::string::npos; at = html.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("<svg"), 2u);
    // One bar for each of the 30 days, days without practice included.
    EXPECT_EQ(count("<rect class=\"bar\""), 30u);
    EXPECT_EQ(count("<circle class=\"dot\""), 2u) << "two sessions in the last 30 days";
    // 四分休止 (103): first 50, last 70, best 95.
    EXPECT_NE(html.find("四分休止</td><td>3</td><td>50</td><td>70</td><td>95</td>"), std::string::npos);
    EXPECT_NE(html.find("拍号 4 · 节奏型 2 · 88 BPM"), std::string::npos);

    auto csv = Open(b, "/teacher/pupils/" + std::to_string(pupil) + ".csv");
    ASSERT_EQ(csv->status, 200);
    EXPECT_EQ(csv->get_header_value("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_NE(csv->body.find("\"曲目\",\""), std::string::npos);
    // The same first, last and best as on the page; fields that do not apply to a song row stay as
    // empty quotes.
    EXPECT_NE(csv->body.find("\"四分休止\",\"\",\"\",\"50\",\"70\",\"95\""), std::string::npos);
    EXPECT_NE(csv->body.find("\"作业\""), std::string::npos);
    size_t dayRows = 0;
    for (size_t at = csv->body.find("\"每天练习\""); at != std::string::npos;
         at = csv->body.find("\"每天练习\"", at + 1))
        ++dayRows;
    // As in the chart, days without practice have a row too.
    EXPECT_EQ(dayRows, 30u);
}

TEST_P(TeacherPagesTest, UploadedMidiBecomesASongOfTheCourse)
{
    Browser b = SignedIn();
    // Fetches the token that Upload sends along.
    Open(b, "/teacher/songs");
    // The seeded catalogue already has songs, so the test looks at the difference.
    int64_t songsBefore = mServer->Db().QueryInt("SELECT COUNT(*) FROM songs").value_or(0);
    auto res = Upload(b, DrumFile(4), "老师的<鼓>曲", "2", b.Csrf);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 303) << res->body;
    auto& db = mServer->Db();
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM songs"), songsBefore + 1);
    Statement s = db.Prepare("SELECT id, course_id, type, score_url, audio_url FROM songs WHERE name = ?");
    // Parameters count from 1, result columns from 0.
    s.Bind(1, "老师的<鼓>曲");
    ASSERT_TRUE(s.Step());
    int64_t song = s.Int(0);
    EXPECT_EQ(s.Int(1), 2);
    EXPECT_EQ(s.Int(2), 1);
    std::string score = s.Text(3), audio = s.Text(4);
    // Ends the read once the values are copied out, before the test sends further requests.
    s.Reset();
    // The score file is encrypted as the catalogue's are and decrypts to the drum import's score.
    std::ifstream in(mDir / "assets" / score);
    std::string stored((std::istreambuf_iterator<char>(in)), {});
    // The stored file is Base64 text around AES ciphertext, so it is undone in that order before
    // the JSON can be read.
    auto cipher = Base64Decode(stored);
    ASSERT_TRUE(cipher);
    auto plain = Aes128EcbDecrypt(*cipher, mServer->Config().ScoreKey);
    ASSERT_TRUE(plain);
    Json parsed = Json::parse(*plain);
    EXPECT_EQ(parsed["BPM"], 120);
    // Four bars of eight eighths.
    EXPECT_EQ(parsed["Notes"].size(), 32u);
    // An upload gets its audio rendered even though the fixture turns RenderSongAudio off.
    EXPECT_GT(std::filesystem::file_size(mDir / "assets" / audio), 1000u);

    // The redirect leads to the page with the success message, where the title is escaped.
    auto page = Open(b, res->get_header_value("Location"));
    EXPECT_NE(page->body.find("已添加《老师的&lt;鼓&gt;曲》"), std::string::npos);
    // The app's song list of the course has it.
    auto list = Get("/vq/game/course/music/list?CourseId=2&Type=1");
    bool listed = false;
    for (auto& [key, item] : list.Inner.items())
        if (item.is_object() && item.value("musicId", int64_t{0}) == song)
            listed = item.value("musicName", "") == "老师的<鼓>曲" && !item.value("musicFileUrl", "").empty();
    EXPECT_TRUE(listed) << list.Raw;
}

// Each case has one thing wrong with it and must be answered with its own status and reason. Rows
// and files are counted before and after, so a song stored halfway would show.
TEST_P(TeacherPagesTest, BadUploadsAreRefusedWithTheReasonAndAddNothing)
{
    Browser b = SignedIn();
    Open(b, "/teacher/songs");
    auto& db = mServer->Db();
    int64_t songsBefore = db.QueryInt("SELECT COUNT(*) FROM songs").value_or(0);
    size_t scoresBefore = FilesIn("score"), audioBefore = FilesIn("audio");
    std::string big = DrumFile(4);
    // One byte over 1 MiB (1048576). The start is still a valid drum file, so size is what it
    // fails on.
    big.resize((1 << 20) + 1, '\0');
    struct Case {
        const char* What;
        std::string Midi, Title, Course, Token;
        int Status;
        const char* Says;
    };
    // The piano file puts note 60 on channel 0 instead of the drum channel. The long one has 310
    // bars of 2 seconds, 620 seconds in all, just over the limit of 600.
    const Case cases[] = {
        {"piano, not drums", DrumFile(4, 0, 60), "曲", "1", b.Csrf, 422, "不是鼓的 MIDI 文件"},
        {"not MIDI", "hello, I am text", "曲", "1", b.Csrf, 422, "无法读取这个 MIDI 文件"},
        {"over 1 MB", big, "曲", "1", b.Csrf, 413, "不能超过 1 MB"},
        {"over 10 minutes", DrumFile(310), "曲", "1", b.Csrf, 422, "超过 10 分钟"},
        {"no title", DrumFile(4), "", "1", b.Csrf, 422, "请填写曲名"},
        {"no such course", DrumFile(4), "曲", "999", b.Csrf, 422, "没有这门课程"},
        {"wrong token", DrumFile(4), "曲", "1", std::string(64, 'f'), 403, "页面已过期"},
    };
    for (const Case& c : cases) {
        auto res = Upload(b, c.Midi, c.Title, c.Course, c.Token);
        ASSERT_TRUE(res) << c.What;
        EXPECT_EQ(res->status, c.Status) << c.What;
        EXPECT_NE(res->body.find(c.Says), std::string::npos) << c.What << ": " << res->body;
    }
    // A body that is not multipart at all.
    auto raw =
        mClient->Post("/teacher/songs", HeadersOf(b), Body({{"csrf", b.Csrf}}), "application/x-www-form-urlencoded");
    // The token is right, but sent as an ordinary form instead of a multipart part it is not
    // accepted.
    EXPECT_EQ(raw->status, 403);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM songs"), songsBefore);
    EXPECT_EQ(db.QueryInt("SELECT COUNT(*) FROM teacher_songs"), 0);
    EXPECT_EQ(FilesIn("score"), scoresBefore);
    EXPECT_EQ(FilesIn("audio"), audioBefore);
}

RP_ON_BOTH_BACKENDS(TeacherPagesTest);

// A suite of its own, which gets the helpers and the two teachers from SetUp but does not run the
// base suite's tests again.
class TeacherAdminTest : public TeacherPagesTest {};

TEST_P(TeacherAdminTest, AdminAddsListsAndRemovesTeachers)
{
    // Points the child process at the storage of the running server. The quotes are needed because
    // the PostgreSQL URL contains "&", which the shell would take as its own.
    std::string target = " --data " + mDir.string() + (mSchema ? " --database '" + mSchema->Url() + "'" : "");
    auto run = [&](const std::string& args) {
        // std::system returns a wait status, from which the macro takes the program's exit code: 0
        // for done, 1 for refused.
        return WEXITSTATUS(std::system((kServer + " admin teacher " + args + target + " >/dev/null 2>&1").c_str()));
    };
    const std::string file = (mDir / "pw.txt").string();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program reads it. The line break is not part of the password, as the sign-in below shows.
    std::ofstream(file) << "drum-teacher\n";
    EXPECT_EQ(run("add 张老师 --password-file " + file), 0);
    EXPECT_EQ(run("add 张老师 --password-file " + file), 1) << "the name is taken";
    // Replaces the file's content with a password of five bytes, one too few.
    std::ofstream(file) << "short\n";
    EXPECT_EQ(run("add 赵老师 --password-file " + file), 1) << "a password has 6 to 64 bytes";
    EXPECT_EQ(run("add 赵老师 --password-file " + (mDir / "missing").string()), 1);
    // Without a terminal the password is the first line of standard input.
    EXPECT_EQ(
        WEXITSTATUS(std::system(
            ("echo piped-pass | " + kServer + " admin teacher add 钱老师" + target + " >/dev/null 2>&1").c_str())),
        0);
    // Neither refused attempt left an account behind.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM teachers WHERE name = '赵老师'"), 0);
    auto hash = mServer->Db().QueryInt("SELECT COUNT(*) FROM teachers WHERE pwd_hash LIKE '$argon2id$%'");
    // The two teachers from SetUp and the two added here.
    EXPECT_EQ(hash, 4) << "hashed as the pupils' passwords are";

    Browser b;
    // The running server accepts an account that another process has just written.
    EXPECT_EQ(SignIn(b, "张老师", "drum-teacher")->status, 303);
    Browser piped;
    EXPECT_EQ(SignIn(piped, "钱老师", "piped-pass")->status, 303);
    EXPECT_EQ(run("remove 张老师"), 0);
    // The name is gone, so removing it again is refused.
    EXPECT_EQ(run("remove 张老师"), 1);
    EXPECT_EQ(Open(b, "/teacher/")->status, 303) << "a removed teacher's session ends";
    Browser again;
    // The password was right until the removal.
    EXPECT_EQ(SignIn(again, "张老师", "drum-teacher")->status, 401);
}

// A derived suite needs this line of its own; the base's covers only the base's tests.
RP_ON_BOTH_BACKENDS(TeacherAdminTest);

} // namespace rp::server::test
