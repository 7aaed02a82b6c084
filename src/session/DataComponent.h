#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/ZeltoBaseComponent.h"
#include "session/CacheData.h"
#include "session/LevelData.h"
#include "session/SettingData.h"
#include "session/SysData.h"
#include "session/UserData.h"

namespace rp {

// GameEntry::Data: the in-memory state of one run, and the build's channel and number.
class DataComponent : public ZeltoBaseComponent {
public:
    DataComponent();
    ~DataComponent() override;

    // Scene settings: distribution channel and build number of this app, and the score files'
    // cipher key (16 characters).
    uint16_t ChannelId = 0;
    uint16_t InnerVersion = 0;
    std::string ScoreKey;

    // Created with the component (Cache, Level, User, Setting) or on its first frame (Sys, null
    // before that).
    CacheData* Cache() const { return mCache.get(); }
    LevelData* Level() const { return mLevel.get(); }
    SysData* Sys() const { return mSys.get(); }
    UserData* User() const { return mUser.get(); }
    SettingData* Setting() const { return mSetting.get(); }

    void OnAwake() override;
    void OnStart() override;
    void ShutDown() override;

private:
    std::unique_ptr<CacheData> mCache;
    std::unique_ptr<LevelData> mLevel;
    std::unique_ptr<SysData> mSys;
    std::unique_ptr<UserData> mUser;
    std::unique_ptr<SettingData> mSetting;
};

} // namespace rp
