/*
 * Serves the web API, the asset files and the pages from one listener. Construction prepares the
 * folders, the database and the route table; Start then takes the port, and from there on each
 * request enters through Serve, which picks the teacher pages, a routed call, a static page or an
 * asset. A routed POST passes through HandlePost to RunPost, which checks form, signature, clock
 * and device before the handler runs; a routed GET takes the shorter way through HandleGet.
 * Refused calls still answer with a JSON envelope.
 */
#include "server/ApiServer.h"

#include "server/Crypto.h"
#include "server/FieldChecks.h"
#include "server/ProcessSetup.h"
#include "server/ServerFiles.h"
#include "server/ServerLog.h"
#include "server/teacher/TeacherPages.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace rp::server {

namespace {

// Fields that may be longer than the common field limit.
bool IsLargeField(const std::string& name)
{
    return name == "ImgHead";
}

} // namespace

// mAssets reads mConfig, not the moved-from parameter; this works because mConfig is declared
// first in the class and so is initialised first.
ApiServer::ApiServer(ServerConfig config, std::unique_ptr<SmsSender> sms, PasswordHasher::Cost cost)
    : mConfig(std::move(config)), mHasher(cost), mAssets(mConfig.AssetDir(), mConfig.EffectiveAssetUrl())
{
    // Comes before the other folders: create_directories makes missing parents with the default
    // mode, so an asset folder inside the data folder would otherwise create that folder with
    // wider access.
    MakePrivateFolder(mConfig.DataDir);
    fs::create_directories(mConfig.AssetDir());
    for (const char* folder : {"thumb", "audio", "score"})
        fs::create_directories(fs::path(mConfig.AssetDir()) / folder);
    ServeVideoFile();
    mDb = OpenDatabase(mConfig.DatabaseUrl(), mConfig.PoolSize());
    mDb->Migrate();
    // A caller that passes no sender gets the log-file one, so mSms is never null once the
    // constructor is done.
    mSms = sms ? std::move(sms) : std::make_unique<LogSmsSender>(mConfig.DataDir + "/sms-outbox.log");
    mClock = NowSeconds;
    // The lambda goes through Now() at each call, so a clock set later with SetClock reaches the
    // teacher pages too.
    mTeacher = std::make_unique<TeacherPages>(*mDb, mConfig, cost, [this] { return Now(); });
    AddRoutes();
}

ApiServer::~ApiServer()
{
    // mRoutes, mTeacher and mClock are declared after mHttp and would be destroyed before it;
    // ending the listener here keeps requests from running against members that are already gone.
    Stop();
}

// Copies the video once per construction, so a replaced source file shows up after the next start.
// File errors land in ec instead of being thrown: a failed copy is logged and the server starts
// all the same.
void ApiServer::ServeVideoFile()
{
    std::error_code ec;
    const fs::path served = fs::path(mConfig.AssetDir()) / kVideoAsset;
    // An empty path means that no video is configured and passes silently; a path that names no
    // regular file is logged first.
    if (mConfig.VideoFile.empty() || !fs::is_regular_file(mConfig.VideoFile, ec)) {
        if (!mConfig.VideoFile.empty()) ServerLog::Info("no tutorial video at " + mConfig.VideoFile);
        return;
    }
    fs::create_directories(served.parent_path(), ec);
    if (!fs::copy_file(mConfig.VideoFile, served, fs::copy_options::overwrite_existing, ec))
        ServerLog::Info("cannot serve the tutorial video: " + ec.message());
    // A copy keeps the source's mode; what lies in the data folder is the owner's alone.
    fs::permissions(served, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
}

void ApiServer::AddRoutes()
{
    // Each row gives path, POST or GET, handler, the field naming the account, CheckTime and,
    // where written, FoldsCheck. A null account field means RunPost makes no device check and the
    // handler sees UserId 0. HandleGet reads neither the account field nor the two flags, so they
    // matter on POST rows only. A path may stand twice with different methods, as midi/config
    // does.
    mRoutes = {
        {"/api_v2/init", true, &ApiServer::Init, nullptr, false},
        {"/api_v2/account/login", true, &ApiServer::AccountLogon, nullptr, true},
        {"/api_v2/account/reg", true, &ApiServer::AccountReg, nullptr, true},
        {"/api_v2/account/reset", true, &ApiServer::AccountReset, nullptr, true},
        {"/api_v2/account/delete", true, &ApiServer::AccountDelete, "UserId", true},
        {"/api_v2/sms/send", true, &ApiServer::SmsSend, nullptr, true},
        {"/api_v2/sms/smsEditPW", true, &ApiServer::SmsEditPw, nullptr, true},
        {"/api_v2/user/bind", true, &ApiServer::UserBind, "UserId", true},
        {"/api_v2/user/getinfo", true, &ApiServer::UserGetinfo, nullptr, true},
        {"/api_v2/user/updateinfo", true, &ApiServer::UserUpdateinfo, "UserId", true},
        {"/api_v2/user/package", true, &ApiServer::UserPackage, "UserId", true},
        {"/api_v2/message/contactway", true, &ApiServer::MessageContactway, "UserId", true},
        {"/api_v2/message/list", true, &ApiServer::MessageList, "UserId", true},
        {"/api_v2/deal", true, &ApiServer::Deal, nullptr, true},
        {"/api_v2/video", true, &ApiServer::Video, "UserId", true},
        {"/api_v2/game/list", true, &ApiServer::GameList, "UserId", true},
        {"/api_v2/game/detail", true, &ApiServer::GameDetail, "UserId", true},
        {"/api_v2/game/recordadd", true, &ApiServer::GameRecordadd, "UserId", true, true},
        {"/api_v2/game/recordpractice", true, &ApiServer::GameRecordpractice, "UserId", true},
        {"/api_v2/game/recordpracticeadd", true, &ApiServer::GameRecordpracticeadd, "UserId", true, true},
        {"/api_v2/game/recordworkadd", true, &ApiServer::GameRecordworkadd, "UserId", true, true},
        {"/api_v2/game/worklist", true, &ApiServer::GameWorklist, "UserId", true},
        {"/api_v2/statistics/record", true, &ApiServer::StatisticsRecord, "UserId", true},
        {"/api_v2/statistics/recoredadd", true, &ApiServer::StatisticsRecordadd, "UserId", true, true},
        {"/api_v2/store/list", true, &ApiServer::StoreList, "UserId", true},
        {"/api_v2/store/buy", true, &ApiServer::StoreBuy, "UserId", true},
        {"/api_v2/music/musicInfo", true, &ApiServer::MusicInfo, "UserId", true},
        {"/vq/game/course/level/list", false, &ApiServer::CourseLevelList, nullptr, false},
        {"/vq/game/course/list", false, &ApiServer::CourseList, nullptr, false},
        {"/vq/game/course/music/list", false, &ApiServer::MusicList, nullptr, false},
        {"/vq/game/course/music/rank", false, &ApiServer::MusicRank, nullptr, false},
        {"/vq/game/addRecord", true, &ApiServer::MusicRecording, "UserId", true, true},
        {"/vq/game/myStatistics", false, &ApiServer::MyStatistics, nullptr, false},
        {"/vq/game/myTotalStatistics", false, &ApiServer::MyTotalStatistics, nullptr, false},
        {"/vq/game/myProgress", false, &ApiServer::MyProgress, nullptr, false},
        {"/vq/game/rank/list", false, &ApiServer::RankingUser, nullptr, false},
        {"/vq/game/midi/config", false, &ApiServer::MidiConfigGet, nullptr, false},
        {"/vq/game/midi/config", true, &ApiServer::MidiConfigSet, "uid", true},
    };
}

const ApiServer::Route* ApiServer::Find(const std::string& path, bool post) const
{
    // The returned pointer leads into mRoutes, which is filled once in the constructor; adding
    // rows later could move them and leave it dangling.
    for (const Route& route : mRoutes)
        if (route.Post == post && route.Path == path) return &route;
    return nullptr;
}

// The checks run from cheap to costly: size, form, field lengths, signature and clock need no
// database, so a malformed call is turned away before a connection is taken.
Reply ApiServer::RunPost(const Route& route, std::string_view body)
{
    ApiRequest request;
    request.Now = Now();
    // HTTP requests with an oversized body are already answered in Serve; this covers callers that
    // use HandlePost directly.
    if (body.size() > mConfig.MaxBodyBytes) return Reply::Refuse(SysCode::BodyTooLarge);
    if (!request.Form.Parse(body)) return Reply::Refuse(SysCode::BadRequest);
    // A large field such as ImgHead escapes the field limit and is bounded by the body limit
    // alone.
    for (const auto& [name, value] : request.Form.Fields())
        if (!IsLargeField(name) && value.size() > mConfig.MaxFieldBytes) return Reply::Refuse(SysCode::FieldTooLong);

    auto device = request.Form.Text("deviceIdentifier");
    auto sign = request.Form.Text("sign");
    // "t" is read twice: the signature covers its characters as sent, while the clock check needs
    // the number.
    auto stampText = request.Form.Text("t");
    auto stamp = request.Form.Int("t");
    if (!device || !FieldChecks::ValidDeviceId(*device) || !sign || !stampText || !stamp)
        return Reply::Refuse(SysCode::BadRequest);
    // With t=1000 and device abc, the expected sign is Md5Upper("1000,abc").
    if (!SecureEquals(*sign, Md5Upper(*stampText + "," + *device))) return Reply::Refuse(SysCode::BadSign);
    // The launch call is signed with the seconds since the app started, before it knows the server's clock.
    if (route.CheckTime) {
        // Compared on the server's side of the bounds: a difference with an extreme "t" would overflow.
        if (*stamp > request.Now + mConfig.ClockSkewSeconds || *stamp < request.Now - mConfig.ClockSkewSeconds)
            return Reply::Refuse(SysCode::StaleTime);
    }
    request.DeviceId = *device;

    if (!route.UserField) return (this->*route.Call)(request);
    auto user = request.Form.Int(route.UserField);
    if (!user) return Reply::Refuse(SysCode::BadRequest);
    request.UserId = *user;
    auto lock = mDb->Lock(); // the check and the call share one connection
    // Without FoldsCheck the device check must be finished before the handler starts, because the
    // handler may do things outside the database that a late refusal could not take back.
    if (!route.FoldsCheck) {
        if (!DeviceMayAct(*user, request.DeviceId)) return Reply::Refuse(SysCode::NotLoggedOn);
        return (this->*route.Call)(request);
    }
    // The condition is handed over first and may travel with the handler's own statements, so
    // CheckFailed can surface from Require, from the handler or from Settle. The one catch around
    // all three gives the same NotLoggedOn reply as the direct check.
    try {
        mDb->Require("SELECT 1 FROM user_devices WHERE user_id = ? AND device_id = ?", *user, request.DeviceId);
        Reply reply = (this->*route.Call)(request);
        mDb->Settle(); // a call that stopped before the database still answers only a signed-on device
        return reply;
    } catch (const CheckFailed&) {
        return Reply::Refuse(SysCode::NotLoggedOn);
    }
}

// An exception from a handler ends here: its text goes to the log, and the caller sees only
// ServerError.
std::string ApiServer::HandlePost(const std::string& path, std::string_view body)
{
    const Route* route = Find(path, true);
    if (!route) return Reply::Refuse(SysCode::UnknownCall).Envelope();
    try {
        return RunPost(*route, body).Envelope();
    } catch (const std::exception& e) {
        ServerLog::Error("POST " + path + " failed: " + e.what());
        return Reply::Refuse(SysCode::ServerError).Envelope();
    }
}

std::string ApiServer::HandleGet(const std::string& path, const FormBody& query)
{
    const Route* route = Find(path, false);
    if (!route) return Reply::Refuse(SysCode::UnknownCall).Envelope();
    for (const auto& [name, value] : query.Fields())
        if (value.size() > mConfig.MaxFieldBytes) return Reply::Refuse(SysCode::FieldTooLong).Envelope();
    // Only Form and Now are filled in; DeviceId stays empty and UserId 0, so a GET handler must
    // take what it needs from the query.
    ApiRequest request;
    request.Form = query;
    request.Now = Now();
    try {
        return (this->*route->Call)(request).Envelope();
    } catch (const std::exception& e) {
        ServerLog::Error("GET " + path + " failed: " + e.what());
        return Reply::Refuse(SysCode::ServerError).Envelope();
    }
}

bool ApiServer::Start(int listenFd)
{
    HttpFront::Limits limits;
    limits.MaxBodyBytes = mConfig.MaxBodyBytes;
    limits.HandlerThreads = std::max(2, mConfig.Threads);
    limits.RequestSeconds = std::max(1, mConfig.RequestSeconds);
    limits.IdleSeconds = std::max(1, mConfig.IdleSeconds);
    // Zero or less sets the limit per address to the total connection limit, which leaves it
    // without effect.
    limits.PerAddress = mConfig.ConnectionsPerAddress > 0 ? mConfig.ConnectionsPerAddress : limits.MaxConnections;
    // Logged after Serve returns, when the status is final.
    mHttp = std::make_unique<HttpFront>(limits, [this](const HttpRequest& req, HttpResponse& res) {
        Serve(req, res);
        ServerLog::Info(req.Method + " " + req.Path + " " + std::to_string(res.Status));
    });
    if (listenFd >= 0) {
        mHttp->Adopt(listenFd);
    } else if (!mHttp->Listen(mConfig.Host, mConfig.Port)) {
        // The message has to be copied before the reset destroys the listener that holds it. With
        // mHttp null again, a later Stop does nothing.
        mListenError = mHttp->ListenError();
        mHttp.reset();
        return false;
    }
    // With port 0 the real number is known only now. It goes into mConfig first because the asset
    // address is worked out from the configuration, and both must be in place before Start lets
    // requests in.
    mPort = mHttp->Port();
    mConfig.Port = mPort;
    mAssets.SetBaseUrl(mConfig.EffectiveAssetUrl());
    mHttp->Start();
    return true;
}

void ApiServer::Serve(const HttpRequest& req, HttpResponse& res)
{
    const char* json = "application/json; charset=utf-8";
    // Decides only whether an unmatched path gets a JSON body with its 404.
    bool api = req.Path.rfind("/api_v2/", 0) == 0 || req.Path.rfind("/vq/", 0) == 0;
    // HEAD follows the GET branches and finds the same routes.
    bool get = req.Method == "GET" || req.Method == "HEAD";
    if (TeacherPages::Handles(req.Path)) return mTeacher->Serve(req, res);
    if (req.Method == "POST" && Find(req.Path, true)) {
        res.ContentType = json;
        if (req.BodyTooLarge) {
            res.Status = 413;
            res.Body = Reply::Refuse(SysCode::BodyTooLarge).Envelope();
            return;
        }
        res.Body = HandlePost(req.Path, req.Body);
        return;
    }
    if (get && Find(req.Path, false)) {
        res.ContentType = json;
        FormBody query;
        if (!query.Parse(req.Query)) {
            res.Body = Reply::Refuse(SysCode::BadRequest).Envelope();
            return;
        }
        res.Body = HandleGet(req.Path, query);
        return;
    }
    if (get && (req.Path == "/api_v2/app/agreement" || req.Path == "/api_v2/app/privacy")) {
        // The condition above admits just two paths, so the file name cannot be chosen freely:
        // "/api_v2/app/privacy" gives "privacy" and then pages/privacy.html.
        fs::path file = fs::path(mConfig.ContentDir) / "pages" / (req.Path.substr(req.Path.rfind('/') + 1) + ".html");
        // A missing file and an empty one both end as 404.
        std::string html = ReadFile(file).value_or("");
        if (html.empty()) {
            res.Status = 404;
            return;
        }
        res.ContentType = "text/html; charset=utf-8";
        res.Body = std::move(html);
        return;
    }
    if (get && req.Path.rfind("/assets/", 0) == 0) return ServeAsset(req, res);
    // Reached also when the path exists but the method does not fit, such as a GET on a POST-only
    // call.
    res.Status = 404;
    if (api) {
        res.ContentType = json;
        res.Body = Reply::Refuse(SysCode::UnknownCall).Envelope();
    }
}

void ApiServer::Stop()
{
    // May be called repeatedly; after the first time mHttp is null and nothing happens.
    if (mHttp) mHttp->Stop();
    mHttp.reset();
}

} // namespace rp::server
