/*
 * Turns a score's note list into positions on one long row, worked out once so that later steps
 * only look them up. Build walks the list from left to right with a running x and the currently
 * open tie and bracket, and writes one entry per list item, so entry and list indices match.
 * Sounding pieces joined by a tie share one block, the unit a stroke answers. Tempo and scroll
 * speed come from the score's own tempo and denominator, and Range finds the stretch of entries to
 * show.
 */
#include "score/NotationChart.h"

#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

bool Sounding(const NoteItemPtr& item)
{
    return item && !item->isRest;
}

} // namespace

// A family holds a plain length and, where listed, its dotted and triplet forms: 480, 720 and 320
// ticks all use w4. HasTemplate calls this with unit widths, so there a result of 0 can only mean
// a length that cannot be written.
float NotationChart::TemplateWidth(LengthType length, const Widths& w)
{
    switch (static_cast<int32_t>(length)) {
        case 1920:
            return w.w1;
        case 640:
        case 960:
        case 1440:
            return w.w2;
        case 320:
        case 480:
        case 720:
            return w.w4;
        case 160:
        case 240:
        case 360:
            return w.w8;
        case 80:
        case 120:
        case 180:
            return w.w16;
        case 60:
            return w.w32;
        default:
            return 0;
    }
}

// With w4 at 256, a dotted quarter (720) comes to 384 and a triplet quarter (320) to about 170.7.
float NotationChart::PieceWidth(LengthType length, const Widths& widths)
{
    float w = TemplateWidth(length, widths);
    switch (static_cast<int32_t>(length)) {
        case 180:
        case 360:
        case 720:
        case 1440:
            w *= 1.5f;
            break;
        case 80:
        case 160:
        case 320:
        case 640:
            w = w * 2.0f / 3.0f;
            break;
        default:
            break;
    }
    return w;
}

NotationChart NotationChart::Build(const NoteData& data, const Widths& widths, int32_t quarterWidth,
                                   float previousTick2Second)
{
    NotationChart chart;
    const auto& list = data.noteList;
    chart.connectBase = data.numerator == 6 && data.denominator == 8 ? 720 : 480;
    chart.entries.resize(list.size());

    int32_t tieStart = -1, bracketStart = -1, current = -1;
    bool tieOpen = false;
    float x = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const NoteItemPtr& item = list[i];
        Entry& e = chart.entries[i];
        e.item = item;
        e.x = x;
        // A bar line takes the current x without moving it on, and leaves an open tie or bracket
        // open across it.
        if (!item) continue;
        const int32_t index = static_cast<int32_t>(i);
        const bool writable = HasTemplate(item->length);
        e.width = writable ? PieceWidth(item->length, widths) : 0;
        x += e.width;
        // Beams stay inside one group of connectBase ticks. With 480, two eighths starting at
        // position 0 need 240 + 240 + 0 = 480 and are beamed; starting at 240 they need 720 and
        // are not. Only the direct neighbour counts, so a rest or bar line in between also ends
        // the beam.
        if (writable && Sounding(item) && i + 1 < list.size() && Sounding(list[i + 1])) {
            const int64_t need = int64_t(item->length) + int64_t(list[i + 1]->length) +
                                 math::PositiveMod(item->setionPos, chart.connectBase);
            e.beamRight = int64_t(chart.connectBase) >= need;
        }
        if (Sounding(item) && writable) {
            // A tie that a note never closed must not swallow the notes after it: the pieces of
            // one note share their onset.
            if (tieOpen && current >= 0 && chart.blocks[size_t(current)].baseData->time != item->time) {
                tieOpen = false;
                tieStart = -1;
            }
            if (!tieOpen || current < 0) {
                chart.blocks.push_back({item, {}});
                current = static_cast<int32_t>(chart.blocks.size()) - 1;
            }
            chart.blocks[size_t(current)].entries.push_back(index);
            e.block = current;
        }
        // Line marks are read after the piece has been given its block, so the piece that closes a
        // tie still joins the note it ends.
        if (item->connectLine == ConnectLine::End) {
            if (item->connectLineType == ConnectLineType::_3) {
                if (bracketStart >= 0 && writable) chart.entries[size_t(bracketStart)].bracketTo = index;
                bracketStart = -1;
            } else if (item->connectLineType == ConnectLineType::None) {
                if (tieStart >= 0 && writable) chart.entries[size_t(tieStart)].tieTo = index;
                tieStart = -1;
                tieOpen = false;
            }
        } else if (item->connectLine == ConnectLine::Start) {
            if (item->connectLineType == ConnectLineType::None) {
                tieStart = writable ? index : -1;
                // A tie starting on a rest keeps its start index but must not gather the following
                // pieces into a block.
                tieOpen = Sounding(item) && writable;
            } else {
                bracketStart = writable ? index : -1;
            }
        }
    }
    chart.width = x;

    chart.bpm = data.bpm;
    chart.tick2second = previousTick2Second;
    float w = 0;
    if (std::isfinite(data.bpm) && data.bpm > 0) {
        // Seconds per beat, a beat being one note of the denominator. 120 BPM over 4 gives 0.5 s
        // for 480 ticks; with a quarter width of 256 the speed is 512 units per second.
        const float b = 60.0f / data.bpm;
        switch (data.denominator) {
            case 1:
                chart.tick2second = b / 1920.0f;
                w = 4.0f * quarterWidth;
                break;
            case 2:
                chart.tick2second = b / 960.0f;
                w = 2.0f * quarterWidth;
                break;
            case 4:
                chart.tick2second = b / 480.0f;
                w = float(quarterWidth);
                break;
            case 8:
                chart.tick2second = b / 240.0f;
                w = float(quarterWidth / 2);
                break;
            case 16:
                chart.tick2second = b / 120.0f;
                w = float(quarterWidth / 4);
                break;
            case 32:
                chart.tick2second = b / 60.0f;
                w = float(quarterWidth / 8);
                break;
            default:
                break;
        }
    }
    // w is still 0 after an unusable tempo or denominator, so the row then stands still.
    chart.speed = std::isfinite(data.bpm) ? data.bpm / 60.0f * w : 0.0f;
    chart.startOffset = data.offset;
    return chart;
}

// Two binary searches: a piece ending exactly at from is included, one starting at to is not.
// Pieces 256 wide at 0, 256 and 512 give {0, 2} for 256 to 512. The second search starts at the
// first result, so a reversed range comes out empty.
std::pair<size_t, size_t> NotationChart::Range(float from, float to) const
{
    // x never decreases along the row, so the window is one run of entries.
    auto first = std::lower_bound(entries.begin(), entries.end(), from,
                                  [](const Entry& e, float v) { return e.x + e.width < v; });
    auto last = std::lower_bound(first, entries.end(), to, [](const Entry& e, float v) { return e.x < v; });
    return {size_t(first - entries.begin()), size_t(last - entries.begin())};
}

} // namespace rp
