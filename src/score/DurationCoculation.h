#pragma once

#include "score/NoteData.h"
#include "score/NoteItem.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace rp {

// Cuts score notes into written pieces (plain, dotted and triplet values), splits and ties them at
// bar lines, brackets triplets and inserts a bar-line entry (null) after every full bar.
// One instance per conversion.
class DurationCoculation {
public:
    // Pieces and bar lines one conversion may produce. A real song needs a few ten thousand; the
    // cap only stops a corrupt score (one note of billions of ticks) from eating all memory.
    static constexpr size_t DefaultMaxEntries = 1'000'000;

    DurationCoculation(int32_t numerator, int32_t denominator, size_t maxEntries = DefaultMaxEntries);

    // Bar ticks of a signature: numerator x (480 div (denominator div 4)), 0 below a quarter beat.
    static int32_t BarTicks(int32_t numerator, int32_t denominator);

    // From bar `bar` (counted from 1) on, bars have the length of this signature. Set before the
    // first Push; a later call for the same bar wins.
    void ChangeSignatureAt(int32_t bar, int32_t numerator, int32_t denominator);

    // Cuts one note of `duration` ticks, described by `originItem` (copied, not stored), and
    // appends its pieces. `i` is the note's index in the score, for the error log. False only
    // when the entry cap was reached: the list then stays as it was before this note.
    bool Push(const NoteItem& originItem, int32_t duration, int32_t i);

    // A fresh copy of the list; the pieces themselves are shared.
    std::vector<NoteItemPtr> Data() const { return data; }
    // The list itself, when the cutter is done.
    std::vector<NoteItemPtr> TakeData() && { return std::move(data); }

    int32_t SetionLength() const { return setionLength; }
    int32_t CurSetionRest() const { return curSetionRest; }
    bool LimitReached() const { return mLimitReached; }
    size_t MaxEntries() const { return mMaxEntries; }

private:
    static constexpr int32_t _1L = 1920;
    static constexpr int32_t _2_F = 1440;
    static constexpr int32_t _2L = 960;
    static constexpr int32_t _4_F = 720;
    static constexpr int32_t _2_3 = 640;
    static constexpr int32_t _4L = 480;
    static constexpr int32_t _8_F = 360;
    static constexpr int32_t _4_3 = 320;
    static constexpr int32_t _8L = 240;
    static constexpr int32_t _16_F = 180;
    static constexpr int32_t _8_3 = 160;
    static constexpr int32_t _16L = 120;
    static constexpr int32_t _16_3 = 80;
    static constexpr int32_t _32L = 60;

    LengthType GetType(int32_t duration, bool isRest, int32_t& rest, int32_t i);
    static NoteItemPtr CloneItem(const NoteItem& origin);
    void AddSetionLine();
    NoteItem* LastPiece() const;

    int32_t setionLength = 0;
    int32_t curSetionRest = 0;
    std::vector<NoteItemPtr> data;
    bool _3connectOn = false;
    int32_t _3connectLengthRest = 0;

    size_t mMaxEntries;
    bool mLimitReached = false;
    // Bar lengths from a bar on (bar numbers from 1), and the number of the bar being filled.
    std::map<int32_t, int32_t> mBarLengthFrom;
    int32_t mBar = 1;
};

} // namespace rp
