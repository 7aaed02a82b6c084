#pragma once
// What a pupil set for one instrument, kept in the preferences under its name and applied when it
// attaches. A kit never seen before starts from the defaults: every pad a stroke.

#include "device/kit/StrokeFilter.h"

#include <optional>
#include <string>

namespace rp {

class IPreferences;

struct KitSettings {
    StrokeFilterSettings Filter;
    // The input delay measured with this kit; none: the account's (the server's) delay.
    std::optional<int32_t> InputDelayMs;
    // How late this setup's display shows a picture: the notation is drawn that much earlier.
    int32_t PictureOffsetMs = 0;

    // The kick and the hi-hat pedal do not count.
    bool HandsOnly() const;
    void SetHandsOnly(bool handsOnly);
};

std::string KitSettingsKey(const std::string& instrument);
std::string ToJson(const KitSettings& settings);
// Defaults, plus what a readable text sets; a damaged text gives the defaults and an error text.
KitSettings KitSettingsFromJson(const std::string& text, std::string* error = nullptr);

// Defaults when nothing is kept or the kept text is damaged (logged).
KitSettings LoadKitSettings(const IPreferences* prefs, const std::string& instrument);
// False (logged) when the store could not be written.
bool SaveKitSettings(IPreferences* prefs, const std::string& instrument, const KitSettings& settings);

} // namespace rp
