#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ble/BleEnums.h"
#include "tables/DataTableEntityBase.h"
#include "engine/MemberList.h"
#include "tables/DerivedValues.h"

namespace rp {

class RhythmicDBModel;

// A level of the rhythm game.
class AlienLevelEntity : public DataTableEntityBase {
public:
    // The columns after Id, in file order.
    RP_FIELDS((int32_t, Chapter), (int32_t, Section), (int32_t, LevelId),
              (float, Delay),                   // seconds from the start of the music to beat 0
              (int32_t, Bpm), (int32_t, Beats), // beats per bar
              (int32_t, Time), (std::string, Img), (std::string, Music), (std::string, Rhythm), // "3,1,2"
              (std::string, LevelData)) // one figure code per beat: "1-0-2"

    // Derived on first use and cached.
    const DerivedList<int32_t>& Rhythms() const; // Rhythm split at ","
    const DerivedList<Note>& Notes() const;      // LevelData split at "-"; element i is beat i
    // The level's stroke times in seconds of music, Delay + (60 / Bpm) * (v + i) in single
    // precision for each stroke position v of beat i's figure. Fails for a figure the Rhythmic
    // table lacks, a Bpm that is not positive, or a list that fails. The first form uses the
    // loaded Rhythmic table of GameEntry::DataTable.
    const DerivedList<float>& LevelDetal() const;
    const DerivedList<float>& LevelDetal(const RhythmicDBModel& rhythmic) const;

private:
    mutable std::optional<DerivedList<int32_t>> mRhythms;
    mutable std::optional<DerivedList<Note>> mNotes;
    mutable std::optional<DerivedList<float>> mLevelDetal;
};

} // namespace rp
