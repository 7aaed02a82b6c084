#include "server/ApiServer.h"

#include "server/Crypto.h"
#include "server/ServerLog.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace rp::server {

namespace {

// Fields that may be longer than the common field limit.
bool IsLargeField(const std::string& name) { return name == "ImgHead"; }

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

ApiServer::ApiServer(ServerConfig config, std::unique_ptr<SmsSender> sms, PasswordHasher::Cost cost)
    : mConfig(std::move(config)),
      mHasher(cost),
      mAssets(mConfig.AssetDir(), mConfig.EffectiveAssetUrl())
{
    fs::create_directories(mConfig.DataDir);
    fs::create_directories(mConfig.AssetDir());
    for (const char* folder : {"thumb", "audio", "score"}) fs::create_directories(fs::path(mConfig.AssetDir()) / folder);
    mDb = OpenDatabase(mConfig.DatabaseUrl(), mConfig.PoolSize());
    mDb->Migrate();
    mSms = sms ? std::move(sms) : std::make_unique<LogSmsSender>(mConfig.DataDir + "/sms-outbox.log");
    mClock = [] {
        return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    AddRoutes();
}

ApiServer::~ApiServer() { Stop(); }

void ApiServer::AddRoutes()
{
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
        {"/api_v2/game/recordadd", true, &ApiServer::GameRecordadd, "UserId", true},
        {"/api_v2/game/recordpractice", true, &ApiServer::GameRecordpractice, "UserId", true},
        {"/api_v2/game/recordpracticeadd", true, &ApiServer::GameRecordpracticeadd, "UserId", true},
        {"/api_v2/game/recordworkadd", true, &ApiServer::GameRecordworkadd, "UserId", true},
        {"/api_v2/game/worklist", true, &ApiServer::GameWorklist, "UserId", true},
        {"/api_v2/statistics/record", true, &ApiServer::StatisticsRecord, "UserId", true},
        {"/api_v2/statistics/recoredadd", true, &ApiServer::StatisticsRecordadd, "UserId", true},
        {"/api_v2/store/list", true, &ApiServer::StoreList, "UserId", true},
        {"/api_v2/store/buy", true, &ApiServer::StoreBuy, "UserId", true},
        {"/api_v2/music/musicInfo", true, &ApiServer::MusicInfo, "UserId", true},
        {"/vq/game/course/level/list", false, &ApiServer::CourseLevelList, nullptr, false},
        {"/vq/game/course/list", false, &ApiServer::CourseList, nullptr, false},
        {"/vq/game/course/music/list", false, &ApiServer::MusicList, nullptr, false},
        {"/vq/game/course/music/rank", false, &ApiServer::MusicRank, nullptr, false},
        {"/vq/game/addRecord", true, &ApiServer::MusicRecording, "UserId", true},
        {"/vq/game/myStatistics", false, &ApiServer::MyStatistics, nullptr, false},
        {"/vq/game/myTotalStatistics", false, &ApiServer::MyTotalStatistics, nullptr, false},
        {"/vq/game/rank/list", false, &ApiServer::RankingUser, nullptr, false},
        {"/vq/game/midi/config", false, &ApiServer::MidiConfigGet, nullptr, false},
        {"/vq/game/midi/config", true, &ApiServer::MidiConfigSet, "uid", true},
    };
}

const ApiServer::Route* ApiServer::Find(const std::string& path, bool post) const
{
    for (const Route& route : mRoutes)
        if (route.Post == post && route.Path == path) return &route;
    return nullptr;
}

Reply ApiServer::RunPost(const Route& route, std::string_view body)
{
    ApiRequest request;
    request.Now = Now();
    if (body.size() > mConfig.MaxBodyBytes) return Reply::Refuse(SysCode::BodyTooLarge);
    if (!request.Form.Parse(body)) return Reply::Refuse(SysCode::BadRequest);
    for (const auto& [name, value] : request.Form.Fields())
        if (!IsLargeField(name) && value.size() > mConfig.MaxFieldBytes) return Reply::Refuse(SysCode::FieldTooLong);

    auto device = request.Form.Text("deviceIdentifier");
    auto sign = request.Form.Text("sign");
    auto stampText = request.Form.Text("t");
    auto stamp = request.Form.Int("t");
    if (!device || device->empty() || !sign || !stampText || !stamp) return Reply::Refuse(SysCode::BadRequest);
    if (!SecureEquals(*sign, Md5Upper(*stampText + "," + *device))) return Reply::Refuse(SysCode::BadSign);
    // The launch call is signed with the seconds since the app started, before it knows the server's clock.
    if (route.CheckTime) {
        int64_t skew = *stamp - request.Now;
        if (skew > mConfig.ClockSkewSeconds || skew < -mConfig.ClockSkewSeconds) return Reply::Refuse(SysCode::StaleTime);
    }
    request.DeviceId = *device;

    if (route.UserField) {
        auto user = request.Form.Int(route.UserField);
        if (!user) return Reply::Refuse(SysCode::BadRequest);
        auto lock = mDb->Lock();
        if (!DeviceMayAct(*user, request.DeviceId)) return Reply::Refuse(SysCode::NotLoggedOn);
        request.UserId = *user;
    }
    return (this->*route.Call)(request);
}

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

bool ApiServer::Start()
{
    mHttp = std::make_unique<httplib::Server>();
    httplib::Server& http = *mHttp;
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(1000);
    http.set_payload_max_length(mConfig.MaxBodyBytes + 1024);
    int threads = std::max(2, mConfig.Threads);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

    const char* json = "application/json; charset=utf-8";
    for (const Route& route : mRoutes) {
        const std::string path = route.Path;
        if (route.Post) {
            // The library's own form parser refuses bodies above 8 KB, so the body is read here.
            http.Post(path, [this, path, json](const httplib::Request&, httplib::Response& res,
                                               const httplib::ContentReader& reader) {
                std::string body;
                bool tooLarge = false;
                reader([&](const char* data, size_t length) {
                    if (body.size() + length > mConfig.MaxBodyBytes) {
                        tooLarge = true;
                        return false;
                    }
                    body.append(data, length);
                    return true;
                });
                if (tooLarge) {
                    res.set_content(Reply::Refuse(SysCode::BodyTooLarge).Envelope(), json);
                    return;
                }
                res.set_content(HandlePost(path, body), json);
            });
        } else {
            http.Get(path, [this, path, json](const httplib::Request& req, httplib::Response& res) {
                FormBody query;
                for (const auto& [name, value] : req.params) query.Set(name, value);
                res.set_content(HandleGet(path, query), json);
            });
        }
    }

    for (const char* page : {"agreement", "privacy"}) {
        fs::path file = fs::path(mConfig.ContentDir) / "pages" / (std::string(page) + ".html");
        http.Get(std::string("/api_v2/app/") + page, [file](const httplib::Request&, httplib::Response& res) {
            std::string html = ReadFile(file);
            if (html.empty()) {
                res.status = 404;
                return;
            }
            res.set_content(html, "text/html; charset=utf-8");
        });
    }

    http.set_file_extension_and_mimetype_mapping("json", "text/plain; charset=utf-8");
    http.set_file_extension_and_mimetype_mapping("svg", "image/svg+xml");
    http.set_file_extension_and_mimetype_mapping("mp3", "audio/mpeg");
    http.set_mount_point("/assets", mConfig.AssetDir());

    http.set_error_handler([json](const httplib::Request& req, httplib::Response& res) {
        if (res.status == 404 && (req.path.rfind("/api_v2/", 0) == 0 || req.path.rfind("/vq/", 0) == 0))
            res.set_content(Reply::Refuse(SysCode::UnknownCall).Envelope(), json);
        else if (res.status == 413)
            res.set_content(Reply::Refuse(SysCode::BodyTooLarge).Envelope(), json);
    });
    http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        ServerLog::Info(req.method + " " + req.path + " " + std::to_string(res.status));
    });

    if (mConfig.Port == 0) {
        mPort = http.bind_to_any_port(mConfig.Host);
        if (mPort <= 0) return false;
    } else {
        if (!http.bind_to_port(mConfig.Host, mConfig.Port)) return false;
        mPort = mConfig.Port;
    }
    mConfig.Port = mPort;
    mAssets.SetBaseUrl(mConfig.EffectiveAssetUrl());
    auto ended = std::make_shared<std::atomic<bool>>(false);
    mThread = std::thread([this, ended] {
        mHttp->listen_after_bind();
        *ended = true;
    });
    // A stop before the loop runs would be lost, and the loop would then never end.
    while (!mHttp->is_running() && !*ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !*ended;
}

void ApiServer::Stop()
{
    if (mHttp) mHttp->stop();
    if (mThread.joinable()) mThread.join();
    mHttp.reset();
}

} // namespace rp::server
