/*
 * Declares the handler for requests under /teacher. A caller asks Handles whether a path belongs
 * here and passes the request to Serve. The log-on steps take the bare request and response,
 * because no session exists yet, while the class, pupil and song pages take a Visit that carries
 * the session with them. The database and configuration are held by reference and shared by these
 * methods.
 */
#pragma once

#include "server/Database.h"
#include "server/FormBody.h"
#include "server/HttpFront.h"
#include "server/PasswordHasher.h"
#include "server/ServerConfig.h"
#include "server/teacher/TeacherAccounts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace rp::server {

// The teacher's pages under /teacher/: server-rendered Chinese HTML. Sessions and form tokens
// live in the database, so any worker process serves any request.
class TeacherPages {
public:
    static constexpr const char* kCookie = "rp_teacher";
    static constexpr const char* kLoginCookie = "rp_teacher_login"; // the log-on form's token, before a session
    static constexpr size_t kMaxFormBytes = 16 * 1024;
    static constexpr size_t kMaxFormField = 1024;

    TeacherPages(Database& db, const ServerConfig& config, PasswordHasher::Cost cost, std::function<int64_t()> clock);

    // The second test is a prefix match that includes the slash, so "/teacher/x" belongs here
    // while "/teachers" does not.
    static bool Handles(const std::string& path) { return path == "/teacher" || path.rfind("/teacher/", 0) == 0; }
    void Serve(const HttpRequest& req, HttpResponse& res);

private:
    // One signed-in request.
    struct Visit {
        // Req and Res are references, so a Visit must not be kept beyond the request it was built
        // for.
        const HttpRequest& Req;
        HttpResponse& Res;
        TeacherAccounts::Session Session;
        int64_t Now = 0;
        FormBody Form; // a checked urlencoded POST body
    };

    void Route(const HttpRequest& req, HttpResponse& res);
    void LoginPage(const HttpRequest& req, HttpResponse& res, const std::string& error, int status);
    void Login(const HttpRequest& req, HttpResponse& res);
    void Logout(Visit& v);

    // Classes (ClassPages.cpp)
    void ClassList(Visit& v, const std::string& error = {}, int status = 200);
    void CreateClass(Visit& v);
    void ClassPage(Visit& v, int64_t classId, const std::string& error = {}, int status = 200);
    void AddPupil(Visit& v, int64_t classId);
    void RemovePupil(Visit& v, int64_t classId, int64_t pupilId);
    void SetHomework(Visit& v, int64_t classId);
    bool OwnsClass(const Visit& v, int64_t classId);
    // Pupils (PupilPages.cpp)
    bool Teaches(const Visit& v, int64_t pupilId);
    void PupilPage(Visit& v, int64_t pupilId);
    void PupilCsv(Visit& v, int64_t pupilId);
    // Songs (SongPages.cpp)
    void SongList(Visit& v, const std::string& error = {}, int status = 200);
    void UploadSong(Visit& v);

    void Html(Visit& v, const std::string& title, const std::string& body, int status = 200);
    static void NotFound(HttpResponse& res);
    static void Forbidden(HttpResponse& res, const std::string& why);
    static void Redirect(HttpResponse& res, const std::string& to);
    std::string CookieAttributes(const HttpRequest& req) const;
    static std::string Cookie(const HttpRequest& req, const std::string& name);

    // The object does not own mDb or mConfig; both must outlive it. Holding references also means
    // one TeacherPages cannot be assigned to another.
    Database& mDb;
    const ServerConfig& mConfig;
    PasswordHasher mHasher;
    TeacherAccounts mAccounts;
    // Time comes through this function, so the caller of the constructor decides what "now" is.
    std::function<int64_t()> mClock;
};

} // namespace rp::server
