/*
 * Turns a level's text columns into lists and, from them, stroke times in seconds. LevelDetal
 * builds on Notes, which parses LevelData, and looks up each code's figure in the Rhythmic table.
 * Apart from a missing table manager, results are kept after the first call, failures included, so
 * the columns must be final before then.
 */
#include "tables/AlienLevelEntity.h"

#include "framework/GameEntry.h"
#include "tables/DataTableComponent.h"
#include "tables/DataTableManager.h"
#include "tables/RhythmicDBModel.h"

namespace rp {

const DerivedList<int32_t>& AlienLevelEntity::Rhythms() const
{
    if (!mRhythms) mRhythms = ParseIntList(Rhythm, ',', "Rhythm");
    return *mRhythms;
}

const DerivedList<Note>& AlienLevelEntity::Notes() const
{
    if (mNotes) return *mNotes;
    auto codes = ParseIntList(LevelData, '-', "LevelData");
    if (!codes) {
        mNotes = tl::unexpected(codes.error());
        return *mNotes;
    }
    std::vector<Note> notes;
    notes.reserve(codes->size());
    for (int32_t code : *codes) {
        // Codes outside a byte would wrap onto a real figure.
        if (code < 0 || code > 255) {
            mNotes = tl::unexpected("LevelData \"" + LevelData + "\" 中的 " + std::to_string(code) + " 不是节奏型代码");
            return *mNotes;
        }
        notes.push_back(static_cast<Note>(code));
    }
    mNotes = std::move(notes);
    return *mNotes;
}

const DerivedList<float>& AlienLevelEntity::LevelDetal() const
{
    if (mLevelDetal) return *mLevelDetal;
    if (!GameEntry::DataTable || !GameEntry::DataTable->DataTableManager) {
        // Not cached: the tables may simply not be there yet.
        static const DerivedList<float> kNoTable = tl::unexpected(std::string("节奏型表不存在"));
        return kNoTable;
    }
    return LevelDetal(GameEntry::DataTable->DataTableManager->Rhythmic());
}

const DerivedList<float>& AlienLevelEntity::LevelDetal(const RhythmicDBModel& rhythmic) const
{
    // The cache does not record its table: once filled, it is returned whichever rhythmic is
    // passed.
    if (mLevelDetal) return *mLevelDetal;
    const auto& notes = Notes();
    if (!notes) {
        mLevelDetal = tl::unexpected(notes.error());
        return *mLevelDetal;
    }
    std::vector<float> times;
    for (size_t i = 0; i < notes->size(); ++i) {
        const Note note = (*notes)[i];
        // A beat without a figure adds no strokes, yet i still counts it, so later beats keep
        // their time.
        if (note == Note::None) continue;
        const RhythmicEntity* figure = rhythmic.Get(static_cast<int32_t>(note));
        if (!figure) {
            mLevelDetal = tl::unexpected("节奏型 " + std::to_string(static_cast<int>(note)) + " 不存在");
            return *mLevelDetal;
        }
        const auto& strokes = figure->RhythmicData();
        if (!strokes) {
            mLevelDetal = tl::unexpected(strokes.error());
            return *mLevelDetal;
        }
        // A tempo of 0 would put every stroke at infinity.
        if (Bpm <= 0) {
            mLevelDetal = tl::unexpected("关卡 " + std::to_string(Id) + " 的 Bpm " + std::to_string(Bpm) + " 不是正数");
            return *mLevelDetal;
        }
        // Bpm 120 gives a beat of 0.5 s; with Delay 1.5, a stroke at 0.5 in beat 2 falls at 1.5 +
        // 0.5 * 2.5 = 2.75 s. Bpm is tested only once a beat has a figure, so a level of empty
        // beats yields an empty list.
        const float beat = 60.0f / static_cast<float>(Bpm);
        const float index = static_cast<float>(i);
        for (float v : *strokes) times.push_back(Delay + beat * (v + index));
    }
    mLevelDetal = std::move(times);
    return *mLevelDetal;
}

} // namespace rp
