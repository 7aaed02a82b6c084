#pragma once

#include "server/AssetStore.h"
#include "server/CatalogueCache.h"
#include "server/Database.h"
#include "server/FormBody.h"
#include "server/HttpFront.h"
#include "server/PasswordHasher.h"
#include "server/Reply.h"
#include "server/ServerConfig.h"
#include "server/SmsSender.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace rp::server {

class TeacherPages;

// One call as the handlers see it: the fields, the calling device and the checked account.
struct ApiRequest {
    FormBody Form;
    std::string DeviceId;
    int64_t UserId = 0; // the account named by the call and checked against the device (POST), or 0
    int64_t Now = 0;
};

// The web API, the asset folders and the pages, on one HTTP listener.
class ApiServer {
public:
    explicit ApiServer(ServerConfig config, std::unique_ptr<SmsSender> sms = nullptr, PasswordHasher::Cost cost = {});
    ~ApiServer();

    // Binds the port (0 picks a free one), or serves `listenFd`, a socket a supervisor bound for
    // its workers; then serves on a thread of its own. False when binding fails, with ListenError().
    bool Start(int listenFd = -1);
    const std::string& ListenError() const { return mListenError; }
    void Stop();
    int Port() const { return mPort; }

    Database& Db() { return *mDb; }
    const ServerConfig& Config() const { return mConfig; }
    // The clock in whole seconds; tests move it.
    void SetClock(std::function<int64_t()> clock) { mClock = std::move(clock); }
    int64_t Now() const { return mClock(); }

    // The reply of one call, without HTTP around it (also used by the HTTP handlers).
    std::string HandlePost(const std::string& path, std::string_view body);
    std::string HandleGet(const std::string& path, const FormBody& query);

private:
    using Handler = Reply (ApiServer::*)(const ApiRequest&);
    struct Route {
        std::string Path;
        bool Post;
        Handler Call;
        const char* UserField; // the field naming the caller's account, or none
        bool CheckTime;
        // The call only reads and writes the database: the device check may travel with its statements.
        bool FoldsCheck = false;
    };

    void AddRoutes();
    // Every HTTP request: the calls, the pages and the asset folders.
    void Serve(const HttpRequest& request, HttpResponse& response);
    void ServeAsset(const HttpRequest& request, HttpResponse& response);
    const Route* Find(const std::string& path, bool post) const;
    Reply RunPost(const Route& route, std::string_view body);
    std::string AssetUrl(const std::string& relative) const { return mAssets.Url(relative); }

    // Accounts
    Reply Init(const ApiRequest& r);
    Reply AccountLogon(const ApiRequest& r);
    Reply AccountReg(const ApiRequest& r);
    Reply AccountReset(const ApiRequest& r);
    Reply AccountDelete(const ApiRequest& r);
    Reply SmsSend(const ApiRequest& r);
    Reply SmsEditPw(const ApiRequest& r);
    Reply UserBind(const ApiRequest& r);
    Reply UserGetinfo(const ApiRequest& r);
    Reply UserUpdateinfo(const ApiRequest& r);
    Reply UserPackage(const ApiRequest& r);
    // Messages, pages, video
    Reply MessageContactway(const ApiRequest& r);
    Reply MessageList(const ApiRequest& r);
    Reply Deal(const ApiRequest& r);
    Reply Video(const ApiRequest& r);
    // The tutorial video file, copied under the assets as kVideoAsset.
    void ServeVideoFile();
    static constexpr const char* kVideoAsset = "video/tutorial.mp4";
    // Older game calls
    Reply GameList(const ApiRequest& r);
    Reply GameDetail(const ApiRequest& r);
    Reply GameRecordadd(const ApiRequest& r);
    // Practice, homework, statistics
    Reply GameRecordpractice(const ApiRequest& r);
    Reply GameRecordpracticeadd(const ApiRequest& r);
    Reply GameRecordworkadd(const ApiRequest& r);
    Reply GameWorklist(const ApiRequest& r);
    Reply StatisticsRecord(const ApiRequest& r);
    Reply StatisticsRecordadd(const ApiRequest& r);
    // Store
    Reply StoreList(const ApiRequest& r);
    Reply StoreBuy(const ApiRequest& r);
    // Songs and courses
    Reply MusicInfo(const ApiRequest& r);
    Reply CourseLevelList(const ApiRequest& r);
    Reply CourseList(const ApiRequest& r);
    Reply MusicList(const ApiRequest& r);
    Reply MusicRank(const ApiRequest& r);
    Reply MusicRecording(const ApiRequest& r);
    Reply MyStatistics(const ApiRequest& r);
    Reply MyTotalStatistics(const ApiRequest& r);
    // The records screen's charts: minutes a day for 30 days, the last 20 runs, the streak of days.
    Reply MyProgress(const ApiRequest& r);
    Reply RankingUser(const ApiRequest& r);
    Reply MidiConfigGet(const ApiRequest& r);
    Reply MidiConfigSet(const ApiRequest& r);

    // Shared pieces of the account calls.
    Json AccountMembers(int64_t userId);
    void AddDevice(int64_t userId, const std::string& deviceId, int64_t now);
    bool DeviceMayAct(int64_t userId, const std::string& deviceId);
    SysCode IssueSmsCode(const std::string& mobile, int purpose, const std::string& deviceId, int64_t now);
    SysCode CheckSmsCode(const std::string& mobile, int purpose, const std::string& code, int64_t now);
    void ConsumeSmsCode(const std::string& mobile, int purpose);
    int CountAttempts(const char* kind, const std::string& key, int64_t since);
    int64_t AddAttempt(const char* kind, const std::string& key, int64_t now); // the try's id
    void PruneAttempts(int64_t now);
    void DeleteAccount(int64_t userId);

    bool SongPassed(int64_t userId, int64_t songId);
    int AddPoints(int64_t userId, int points);

    ServerConfig mConfig;
    std::unique_ptr<Database> mDb;
    std::unique_ptr<SmsSender> mSms;
    CatalogueCache mCatalogue;
    PasswordHasher mHasher;
    AssetStore mAssets;
    std::unique_ptr<HttpFront> mHttp;
    std::unique_ptr<TeacherPages> mTeacher;
    std::vector<Route> mRoutes;
    std::function<int64_t()> mClock;
    int mPort = 0;
    std::string mListenError;
};

} // namespace rp::server
