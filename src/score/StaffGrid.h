#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <vector>

namespace rp {

class Node;
class Text;

// The beat grid under the notes: a tick on every beat of the row (a stronger one on each bar's
// first beat) with the bar's number above it. Rows are laid out in proportion to the ticks, a
// quarter note `quarterWidth` wide, so beat k of the score sits at k × the beat's width.
struct StaffGrid {
    struct Mark {
        float X = 0;
        bool BarStart = false;
        int32_t Bar = 0; // 1-based; the bar the beat belongs to
    };
    // Layout units of one beat (the denominator's note); 0 for an unsupported denominator.
    static float BeatWidth(int32_t quarterWidth, int32_t denominator);
    // The beats whose x (plus headX, where a note's head stands in its piece) lies in [from, to),
    // on a row `rowWidth` long.
    static std::vector<Mark> Marks(float from, float to, float rowWidth, int32_t quarterWidth, int32_t numerator,
                                   int32_t denominator, float headX = 0);
};

// Draws a StaffGrid into a node that moves with the notes' container: pooled tick images and bar
// numbers for the stretch near the judgement line, and the time signature before the first note.
class StaffGridView {
public:
    void Bind(Node* grid);
    // A new score's meter and row.
    void Reset(int32_t numerator, int32_t denominator, int32_t quarterWidth, float rowWidth);
    // Follows the container at `containerX`; shows the marks in [from, to) of the row.
    void Show(float containerX, float from, float to);
    size_t LiveTicks() const { return mUsed; }

    static constexpr float kHeadX = 18.0f;  // a note head's centre inside its piece
    static constexpr float kLineY = -30.0f; // the staff line through the heads

private:
    struct Slot {
        Ref<Node> Tick;
        Ref<Node> Number;
        int32_t ShownBar = -1;
    };
    Slot& SlotAt(size_t i);

    Ref<Node> mGrid;
    Ref<Node> mSignature;
    std::vector<Slot> mSlots;
    size_t mUsed = 0;
    int32_t mNumerator = 4, mDenominator = 4, mQuarterWidth = 256;
    float mRowWidth = 0;
};

} // namespace rp
