#include "session/SettingData.h"

#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "platform/Platform.h"

namespace rp {

SettingData::SettingData()
{
    const auto& prefs = Platform::Get().Preferences;
    if (!prefs) return;
    if (auto mute = prefs->GetInt(kMuteKey)) mMute = *mute == 1;
    if (auto bg = prefs->GetString(kBgKey)) Bg = *bg;
}

void SettingData::SetMute(bool mute)
{
    mMute = mute;
    if (GameEntry::Audio) GameEntry::Audio->Manager().SetBgMute(mute);
    const auto& prefs = Platform::Get().Preferences;
    if (!prefs) return;
    prefs->SetInt(kMuteKey, mute ? 1 : 0);
    prefs->Save(); // logs its own failure; the value stays pending for the next save
}

} // namespace rp
