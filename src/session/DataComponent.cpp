#include "session/DataComponent.h"

#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "session/AccountStore.h"

namespace rp {

DataComponent::DataComponent() = default;
DataComponent::~DataComponent() = default;

void DataComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    mCache = std::make_unique<CacheData>();
    mLevel = std::make_unique<LevelData>();
    mUser = std::make_unique<UserData>();
    mSetting = std::make_unique<SettingData>();
    // Before any log-on form reads the account keys.
    AccountStore::MigratePlainPassword();
}

void DataComponent::OnStart()
{
    mSys = std::make_unique<SysData>();
    // A run after the user muted the music starts muted, not just showing the flag.
    if (mSetting->Mute() && GameEntry::Audio) GameEntry::Audio->Manager().SetBgMute(true);
}

void DataComponent::ShutDown()
{
    if (mCache) mCache->Clear();
    if (mSys) mSys->Dispose();
    if (mUser) mUser->Dispose();
}

} // namespace rp
