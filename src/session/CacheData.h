#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ble/BleEnums.h"
#include "session/MusicItem.h"
#include "session/SpeedBuilder.h"

namespace rp {

class NoteData;  // the converted score, owned by the score player
class AudioClip; // decoded audio, owned by the audio service

// Kind of the chosen song.
enum class MusicType : int32_t {
    Basic = 0,
    Practice = 1,
};

// What the user is doing now: metronome settings, the chosen song, course and level.
class CacheData {
public:
    static constexpr rp::Meter kDefaultMeter = rp::Meter::OneFour;
    static constexpr rp::Note kDefaultNote = rp::Note::Crotchet;
    static constexpr int32_t kDefaultBpm = 60;

    rp::Meter Meter = kDefaultMeter;
    rp::Note Note = kDefaultNote;
    int32_t Bpm = kDefaultBpm;
    // The trainer's speed builder, beside the tempo it drives.
    SpeedBuilder Builder;
    float CurrPlayTime = 0;
    // The current log-on used the platform account sign-in.
    bool AppleLogOn = false;
    MusicType CurrGameType = MusicType::Basic;
    MusicItem CurrGameItem;
    // Input delay of the instrument in milliseconds.
    int32_t MidiDelay = 0;
    // Practice speed of the next level in percent of the song's tempo (50 to 100).
    int32_t PracticeSpeed = 100;
    // The tempo ladder is on: each finished run sets the next run's practice speed.
    bool TempoLadder = false;
    // Wait mode is on: the song waits at each note for a stroke (practice).
    bool WaitMode = false;
    int32_t MusicId = 0;
    // Set while returning from a result, so the song list keeps its last tab.
    bool IsReturn = false;
    int32_t CourseId = 0;
    int32_t CourseLevelId = 0;
    std::optional<std::string> MusicName;
    std::shared_ptr<NoteData> CurrNoteData;
    std::shared_ptr<AudioClip> CurrClip;
    int32_t TalkId = 0;
    int32_t Chapter = 1;
    int32_t Section = 1;
    int32_t BgId = 0;
    int32_t RoleId = 0;

    // Back to the default metronome and no platform sign-in; the rest is kept.
    void Clear();
    void Dispose() { Clear(); }
};

} // namespace rp
