/*
 * Turns one instrument's drum-kit settings into JSON text and back, and moves that text through
 * the preference store. Saving builds the text with ToJson and stores it under KitSettingsKey;
 * loading reads the same key and parses it with KitSettingsFromJson. Limits are applied when text
 * is read, not when it is written.
 */
#include "device/kit/KitSettings.h"

#include "device/kit/DrumNames.h"
#include "engine/Log.h"
#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

namespace rp {

namespace {

constexpr std::array<int32_t, 3> kFootNotes{35, 36, 44};
constexpr int32_t kMaxLatencyMs = 2000;

int32_t ClampMs(int64_t ms)
{
    // Clamps in 64 bits before narrowing, so a large value cannot wrap: 3500 becomes 2000 and
    // -3500 becomes -2000.
    return static_cast<int32_t>(std::clamp<int64_t>(ms, -kMaxLatencyMs, kMaxLatencyMs));
}

} // namespace

bool KitSettings::HandsOnly() const
{
    return std::all_of(kFootNotes.begin(), kFootNotes.end(), [this](int32_t n) { return !Filter.Rule(n).Counts; });
}

void KitSettings::SetHandsOnly(bool handsOnly)
{
    for (int32_t note : kFootNotes) {
        // Starts from the rule in force, so the pad keeps its threshold while only Counts changes.
        PadRule rule = Filter.Rule(note);
        rule.Counts = !handsOnly;
        Filter.Pads[note] = rule;
    }
}

std::string KitSettingsKey(const std::string& instrument)
{
    return "DrumKit." + instrument;
}

std::string ToJson(const KitSettings& settings)
{
    nlohmann::json pads = nlohmann::json::object();
    // Pads that match Default are left out, since a note without an entry follows Default anyway.
    for (const auto& [note, rule] : settings.Filter.Pads)
        if (!(rule == settings.Filter.Default))
            pads[std::to_string(note)] = {{"Counts", rule.Counts}, {"Threshold", rule.Threshold}};
    nlohmann::json j = {{"Pads", pads},
                        {"DoubleTriggerMs", settings.Filter.DoubleTriggerMicros / 1000},
                        {"CrosstalkMs", settings.Filter.CrosstalkMicros / 1000},
                        {"PictureOffsetMs", settings.PictureOffsetMs}};
    if (settings.InputDelayMs) j["InputDelayMs"] = *settings.InputDelayMs;
    return j.dump();
}

KitSettings KitSettingsFromJson(const std::string& text, std::string* error)
{
    KitSettings settings;
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!j.is_object()) throw std::runtime_error("not an object");
        if (auto it = j.find("Pads"); it != j.end() && it->is_object())
            for (const auto& [key, rule] : it->items()) {
                // A key that does not start with a number throws here and discards the whole text,
                // while a note outside 0 to 127 loses only its own entry.
                const int note = std::stoi(key);
                if (note < 0 || note > 127 || !rule.is_object()) continue;
                PadRule r;
                r.Counts = rule.value("Counts", true);
                r.Threshold = std::clamp(rule.value("Threshold", 1), 1, 127);
                settings.Filter.Pads[note] = r;
            }
        // A missing key takes the default, and the limit applies before the change to
        // microseconds: 250 becomes 100 ms, then 100000. 0 stays 0 and turns the check off.
        settings.Filter.DoubleTriggerMicros = std::clamp<int64_t>(j.value("DoubleTriggerMs", 8), 0, 100) * 1000;
        settings.Filter.CrosstalkMicros = std::clamp<int64_t>(j.value("CrosstalkMs", 15), 0, 100) * 1000;
        settings.PictureOffsetMs = ClampMs(j.value("PictureOffsetMs", 0));
        if (auto it = j.find("InputDelayMs"); it != j.end() && it->is_number()) settings.InputDelayMs = ClampMs(*it);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        // Returns fresh defaults, not the partly filled settings, so pads read before the failure
        // are not kept.
        return {};
    }
    return settings;
}

KitSettings LoadKitSettings(const IPreferences* prefs, const std::string& instrument)
{
    if (!prefs) return {};
    const auto text = prefs->GetString(KitSettingsKey(instrument));
    if (!text) return {};
    std::string error;
    KitSettings settings = KitSettingsFromJson(*text, &error);
    if (!error.empty()) Log::Error("鼓组设置已损坏，恢复默认：" + instrument + " (" + error + ")");
    return settings;
}

bool SaveKitSettings(IPreferences* prefs, const std::string& instrument, const KitSettings& settings)
{
    if (!prefs) {
        Log::Error("鼓组设置无法保存：没有偏好存储");
        return false;
    }
    prefs->SetString(KitSettingsKey(instrument), ToJson(settings));
    return prefs->Save();
}

} // namespace rp
