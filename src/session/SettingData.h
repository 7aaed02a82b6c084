#pragma once

#include <optional>
#include <string>

namespace rp {

// User choices kept between runs in the preference store.
class SettingData {
public:
    static constexpr const char* kMuteKey = "mute";
    static constexpr const char* kBgKey = "bg";

    // Reads "mute" (muted when it holds 1) and "bg" from the preferences, where they exist.
    SettingData();

    bool Mute() const { return mMute; }
    // Mutes or unmutes the background music at once and stores "mute" as 1 or 0.
    void SetMute(bool mute);

    std::optional<std::string> Bg;

    void Clear() {}
    void Dispose() {}

private:
    bool mMute = false;
};

} // namespace rp
