#pragma once

#include "server/ServerConfig.h"
#include "server/teacher/TeacherAdmin.h"

#include <string>

namespace CLI {
class App;
}

namespace rp::server {

// "rhythmpad-server admin …": schema, demo catalogue, moving a school, homework, users, the last
// SMS code and the game channel's configuration, straight on the storage (the data folder's SQLite
// file, or --database).
class Admin {
public:
    explicit Admin(ServerConfig& config) : mConfig(config) {}
    void AddCommands(CLI::App& app);
    bool Chosen() const;
    int Run();

private:
    int RunGameConfig(class Database& db);

    ServerConfig& mConfig;
    TeacherAdmin mTeacher;
    CLI::App* mAdmin = nullptr;
    CLI::App* mHomeworkAdd = nullptr;
    CLI::App* mHomeworkList = nullptr;
    CLI::App* mUsers = nullptr;
    CLI::App* mPadsAdd = nullptr;
    CLI::App* mPadsList = nullptr;
    std::string mPadCode;
    CLI::App* mSmsCode = nullptr;
    CLI::App* mPoints = nullptr;
    CLI::App* mMigrate = nullptr;
    CLI::App* mImportDemo = nullptr;
    CLI::App* mExport = nullptr;
    CLI::App* mImport = nullptr;
    CLI::App* mConfigList = nullptr;
    CLI::App* mConfigSet = nullptr;
    CLI::App* mConfigRemove = nullptr;
    std::string mConfigCode, mConfigParam;
    bool mConfigClosed = false;
    std::string mDumpFile;
    int64_t mUser = 0;
    int mBeats = 4, mRhythm = 1, mBpm = 80, mTime = 120, mHomeworkPoints = 10, mAddPoints = 0;
    std::string mMobile;
};

} // namespace rp::server
