/*
 * Keeps one DrumKit per instrument name, with its settings, filter and pads heard. Hits enter
 * through NoteOn, are recorded on their pad and offered to the kit's filter; Release collects what
 * the filters let out, in time order. Kits are created on first use and stay after a detach. mKits
 * and mOrder grow together, so a name in mOrder has a kit.
 */
#include "device/kit/DrumKitManager.h"

#include "platform/Platform.h"

#include <algorithm>

namespace rp {

DrumKitManager::DrumKitManager(IPreferences* prefs) : mPrefs(prefs) {}

IPreferences* DrumKitManager::Prefs() const
{
    // Resolved on each call, so the platform's preferences are needed only when settings are
    // loaded or saved.
    return mPrefs ? mPrefs : Platform::Get().Preferences.get();
}

DrumKit& DrumKitManager::Kit(const std::string& name)
{
    const std::string key = name.empty() ? UnnamedName : name;
    auto it = mKits.find(key);
    if (it != mKits.end()) return *it->second;
    auto kit = std::make_unique<DrumKit>();
    kit->Name = key;
    kit->Settings = LoadKitSettings(Prefs(), key);
    // The filter holds its own settings, so they must be handed over whenever the kit's change;
    // Apply does the same.
    kit->Filter.SetSettings(kit->Settings.Filter);
    mOrder.push_back(key);
    // The kit lives behind a unique_ptr in a map, so the returned reference stays valid when more
    // kits are added.
    return *mKits.emplace(key, std::move(kit)).first->second;
}

const DrumKit* DrumKitManager::Find(const std::string& name) const
{
    auto it = mKits.find(name);
    return it == mKits.end() ? nullptr : it->second.get();
}

void DrumKitManager::Attached(const std::string& name)
{
    DrumKit& kit = Kit(name);
    kit.Attached = true;
    mLastAttached = kit.Name;
    mActive = kit.Name;
}

void DrumKitManager::Detached(const std::string& name)
{
    auto it = mKits.find(name.empty() ? UnnamedName : name);
    // Looks the name up without Kit, so a detach of an unknown instrument does not create one.
    if (it == mKits.end()) return;
    it->second->Attached = false;
    if (mActive == it->first) mActive = KeyboardName;
    if (mLastAttached == it->first) mLastAttached.clear();
}

void DrumKitManager::NoteOn(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity,
                            int64_t micros)
{
    if (velocity <= 0 || note < 0 || note > 127) return;
    DrumKit& kit = Kit(instrument);
    HeardPad& pad = kit.Pads[note];
    pad.Note = note;
    pad.Channel = channel;
    pad.LastVelocity = velocity;
    pad.LastMicros = micros;
    // The pad is recorded before the filter decides, so hits later dropped as crosstalk show here
    // too. After hits on 38, 42 and 38, pad 38 has serial 3 and 2 hits, pad 42 serial 2 and 1 hit.
    pad.LastSerial = ++mSerial;
    ++pad.Hits;
    mActive = kit.Name;
    kit.Filter.Offer({channel, note, velocity, micros});
}

void DrumKitManager::Release(int64_t nowMicros, std::vector<DrumHit>& out)
{
    // Only the part appended here is sorted; what the caller already had stays in place. If one
    // kit yields times 1000 and 3000 and the next 2000, the result is 1000, 2000, 3000; equal
    // times keep kit order.
    const size_t from = out.size();
    for (const std::string& name : mOrder) mKits[name]->Filter.Release(nowMicros, out);
    // Kits released one after the other; the judge takes strokes in the order they were played.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(),
                     [](const DrumHit& a, const DrumHit& b) { return a.Micros < b.Micros; });
}

int64_t DrumKitManager::HoldMicros() const
{
    // A kit not heard yet will filter with the defaults.
    int64_t hold = StrokeFilter().HoldMicros();
    for (const auto& [name, kit] : mKits) hold = std::max(hold, kit->Filter.HoldMicros());
    return hold;
}

std::vector<std::string> DrumKitManager::Instruments() const
{
    std::vector<std::string> names{KeyboardName};
    auto add = [&](bool attached) {
        for (const std::string& name : mOrder) {
            const DrumKit& kit = *mKits.at(name);
            // The search skips the keyboard, which is listed first but also has a kit once it is
            // played. With A detached, then B attached, the list is keyboard, B, A.
            if (kit.Attached == attached && std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(name);
        }
    };
    add(true);
    add(false);
    return names;
}

const std::string& DrumKitManager::Active() const
{
    return mActive;
}

int32_t DrumKitManager::InputDelayMs(int32_t accountDelayMs) const
{
    const DrumKit* kit = Find(mActive);
    // Tests whether a delay is set, not its value: a kit set to 0 gives 0, and an unset one gives
    // the account's delay.
    return kit && kit->Settings.InputDelayMs ? *kit->Settings.InputDelayMs : accountDelayMs;
}

int32_t DrumKitManager::PictureOffsetMs() const
{
    const DrumKit* kit = Find(mActive);
    return kit ? kit->Settings.PictureOffsetMs : 0;
}

bool DrumKitManager::Apply(const std::string& name, const KitSettings& settings)
{
    DrumKit& kit = Kit(name);
    kit.Settings = settings;
    kit.Filter.SetSettings(settings.Filter);
    // Saved under the kit's key, not the name passed in, so an empty name is stored as the unnamed
    // instrument. If saving fails, the new settings still apply in memory.
    return SaveKitSettings(Prefs(), kit.Name, settings);
}

} // namespace rp
