#pragma once
// The instruments the app hears and what each pupil set for them: which note-ons of a kit are
// strokes (its StrokeFilter, before any judge), the pads heard so far with their last velocity,
// and the kit's latencies. The keyboard's drum keys are an instrument of their own.

#include "device/kit/KitSettings.h"
#include "device/kit/StrokeFilter.h"
#include "framework/ManagerBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rp {

class IPreferences;

struct HeardPad {
    int32_t Note = 0;
    int32_t Channel = 0;
    int32_t LastVelocity = 0;
    int64_t LastMicros = 0;
    uint64_t LastSerial = 0; // the manager's hit count at this pad's last hit
    int32_t Hits = 0;
};

struct DrumKit {
    std::string Name;
    bool Attached = false;
    KitSettings Settings;
    StrokeFilter Filter;
    std::map<int32_t, HeardPad> Pads;
};

class DrumKitManager : public ManagerBase {
public:
    static constexpr const char* KeyboardName = "电脑键盘";
    static constexpr const char* UnnamedName = "MIDI 乐器";

    // Settings are read from and written to `prefs` (none: the installed preferences).
    explicit DrumKitManager(IPreferences* prefs = nullptr);

    void Attached(const std::string& name);
    void Detached(const std::string& name);
    // A note-on as it arrived from `instrument` (empty: an instrument without a name).
    void NoteOn(const std::string& instrument, int32_t channel, int32_t note, int32_t velocity, int64_t micros);
    // Appends the strokes of every kit settled by `nowMicros`.
    void Release(int64_t nowMicros, std::vector<DrumHit>& out);
    // The longest any kit's filter holds a stroke back (a kit not heard yet: the default filter's).
    int64_t HoldMicros() const;

    // The keyboard, then the attached instruments, then others heard, each once.
    std::vector<std::string> Instruments() const;
    const DrumKit* Find(const std::string& name) const;
    // The kit of that name, its kept settings loaded the first time.
    DrumKit& Kit(const std::string& name);
    // The instrument heard last, else the one attached last, else the keyboard.
    const std::string& Active() const;
    // The latencies that apply now: the active kit's, its input delay else the account's.
    int32_t InputDelayMs(int32_t accountDelayMs) const;
    int32_t PictureOffsetMs() const;
    // Hits heard so far, all kits.
    uint64_t HitSerial() const { return mSerial; }

    // Changes take effect at once and are kept (false, logged, when the store could not be written).
    bool Apply(const std::string& name, const KitSettings& settings);

private:
    IPreferences* Prefs() const;

    IPreferences* mPrefs;
    std::map<std::string, std::unique_ptr<DrumKit>> mKits;
    std::vector<std::string> mOrder; // names as they first appeared
    std::string mActive = KeyboardName;
    std::string mLastAttached;
    uint64_t mSerial = 0;
};

} // namespace rp
