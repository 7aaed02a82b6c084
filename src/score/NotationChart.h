#pragma once

#include "score/NoteData.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rp {

// Where every written piece of a score sits on the scrolling row and which stroke answers it,
// worked out from the score alone: no visual exists yet. The view builds visuals only for the
// part of the row near the judgement line from this.
class NotationChart {
public:
    // Template widths of the length families (a quarter note's template is the quarter width).
    struct Widths {
        float w1 = 0, w2 = 0, w4 = 0, w8 = 0, w16 = 0, w32 = 0;
    };

    struct Entry {
        NoteItemPtr item;       // null: a bar line
        float x = 0;            // left edge of a piece; position of a bar line or placeholder
        float width = 0;        // 0 for bar lines and pieces without a template
        int32_t block = -1;     // the stroke that answers it; -1 for rests, bar lines, unwritable pieces
        int32_t tieTo = -1;     // the entry closing this piece's tie
        int32_t bracketTo = -1; // the entry closing this piece's triplet bracket
        bool beamRight = false; // beamed to the next piece
        bool BarLine() const { return !item; }
    };
    struct Block {
        NoteItemPtr baseData; // the note's first piece: its time and length are judged
        std::vector<int32_t> entries;
    };

    std::vector<Entry> entries;
    std::vector<Block> blocks;
    float width = 0; // the whole row
    float bpm = 0;
    float tick2second = 0; // kept from the previous score for an unsupported denominator
    float speed = 0;       // layout units per second
    float startOffset = 0;
    int32_t connectBase = 480;

    // The template width of a length (0 for None and unknown lengths).
    static float TemplateWidth(LengthType length, const Widths& widths);
    // As laid out: x1.5 for dotted values, x2/3 for the triplet values the families narrow.
    static float PieceWidth(LengthType length, const Widths& widths);
    static bool HasTemplate(LengthType length) { return TemplateWidth(length, Widths{1, 1, 1, 1, 1, 1}) > 0; }

    static NotationChart Build(const NoteData& data, const Widths& widths, int32_t quarterWidth,
                               float previousTick2Second = 0);

    // Entries whose extent meets [from, to): first and one past the last index.
    std::pair<size_t, size_t> Range(float from, float to) const;
};

} // namespace rp
