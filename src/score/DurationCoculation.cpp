/*
 * Turns tick durations into written note pieces while filling bars one after another. Push asks
 * GetType for the largest value that fits both the remaining ticks and the room left in the bar,
 * appends a copy of the note with that value, and repeats with what is left over. GetType charges
 * the bar as it answers, so Push derives the position and the end of the bar from curSetionRest
 * afterwards. Bar state and an open triplet bracket outlive one Push, so notes must come in score
 * order.
 */
#include "score/DurationCoculation.h"

#include "framework/GameEntry.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace rp {

namespace {

// A bar longer than this is no real time signature; capping it keeps the tick arithmetic in range.
constexpr int64_t kMaxBarTicks = int64_t(1) << 30;

// Position sums are done in 64 bits and narrowed here, so an extreme value sticks at the int32
// limit instead of wrapping.
int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

DurationCoculation::DurationCoculation(int32_t numerator, int32_t denominator, size_t maxEntries)
    : mMaxEntries(maxEntries)
{
    setionLength = BarTicks(numerator, denominator);
    curSetionRest = setionLength;
}

int32_t DurationCoculation::BarTicks(int32_t numerator, int32_t denominator)
{
    // A denominator below 4 leaves no ticks per beat, so the bar is empty.
    const int32_t perQuarter = denominator / 4;
    // Six eighths give perQuarter 2, so 6 x (480 / 2) = 1440 ticks; a product below zero ends as
    // an empty bar.
    int64_t bar = 0;
    if (perQuarter != 0) bar = int64_t(numerator) * (480 / perQuarter);
    return static_cast<int32_t>(std::clamp<int64_t>(bar, 0, kMaxBarTicks));
}

void DurationCoculation::ChangeSignatureAt(int32_t bar, int32_t numerator, int32_t denominator)
{
    const int32_t length = BarTicks(numerator, denominator);
    // Bar 1 is already open and never passes through AddSetionLine, so its length and room are set
    // directly; later bars wait in the map.
    if (bar <= 1) {
        setionLength = curSetionRest = length;
        return;
    }
    mBarLengthFrom[bar] = length;
}

LengthType DurationCoculation::GetType(int32_t duration, bool isRest, int32_t& rest, int32_t i)
{
    const int32_t room = curSetionRest;
    // Only an exact triplet length counts. One that overruns the bar falls through to the ladder:
    // 320 with 240 left yields 240 and leaves 80.
    if ((duration == _2_3 || duration == _4_3 || duration == _8_3 || duration == _16_3) && room >= duration) {
        rest = 0;
        curSetionRest -= duration;
        return static_cast<LengthType>(duration);
    }

    // Ordered from long to short, since the first value that fits wins.
    static constexpr std::array<int32_t, 10> kLadder = {_1L, _2_F, _2L, _4_F, _4L, _8_F, _8L, _16_F, _16L, _32L};
    for (int32_t value : kLadder) {
        if (value > duration || value > room) continue;
        const bool dotted = value == _2_F || value == _4_F || value == _8_F || value == _16_F;
        // Rests are written without dots: a rest of 720 becomes 480 and then 240.
        if (dotted && isRest) continue;
        rest = duration - value;
        curSetionRest -= value;
        return static_cast<LengthType>(value);
    }

    GameEntry::LogError("[DurationCoculation] GetType error duration = " + std::to_string(duration) +
                        " i = " + std::to_string(i));
    // A zero rest ends the loop in Push, which still appends a piece of length None.
    rest = 0;
    // A negative length is garbage; charging it would stretch the bar and shift every later bar.
    curSetionRest -= std::max(duration, 0);
    return LengthType::None;
}

// id and setionPos are left out because Push sets them for each piece.
NoteItemPtr DurationCoculation::CloneItem(const NoteItem& origin)
{
    auto item = std::make_shared<NoteItem>();
    item->isForce = origin.isForce;
    item->isRest = origin.isRest;
    item->length = origin.length;
    item->direction = origin.direction;
    item->time = origin.time;
    item->connectLine = origin.connectLine;
    item->connectLineType = origin.connectLineType;
    item->isRoll = origin.isRoll;
    return item;
}

void DurationCoculation::AddSetionLine()
{
    data.push_back(nullptr);
    // Counted before the lookup, so a change applies to the bar now opening; without an entry the
    // previous length carries on.
    ++mBar;
    if (auto it = mBarLengthFrom.find(mBar); it != mBarLengthFrom.end()) setionLength = it->second;
    curSetionRest = setionLength;
}

NoteItem* DurationCoculation::LastPiece() const
{
    // The bracket closes on the last piece; a bar line right after it does not count.
    for (size_t n = data.size(), seen = 0; n > 0 && seen < 2; --n, ++seen)
        if (data[n - 1]) return data[n - 1].get();
    return nullptr;
}

bool DurationCoculation::Push(const NoteItem& originItem, int32_t duration, int32_t i)
{
#ifndef NDEBUG
    GameEntry::Log(LogCategory::NORMAL, "Push: " + std::to_string(duration));
#endif
    if (mLimitReached) return false;

    // Kept so that a note stopped by the entry cap leaves no half-written trace.
    const size_t startCount = data.size();
    const int32_t startRest = curSetionRest;
    const int32_t startBar = mBar;
    const int32_t startLength = setionLength;
    const bool startBracketOn = _3connectOn;
    const int32_t startBracketRest = _3connectLengthRest;
    NoteItem* closedByThisNote = nullptr;
    ConnectLine closedLine = ConnectLine::None;
    ConnectLineType closedType = ConnectLineType::None;

    bool tieOn = false;
    int32_t remaining = duration;
    do {
        // One pass appends at most a piece and a bar line, hence the room for two.
        if (data.size() + 2 > mMaxEntries) {
            data.resize(startCount);
            curSetionRest = startRest;
            mBar = startBar;
            setionLength = startLength;
            _3connectOn = startBracketOn;
            _3connectLengthRest = startBracketRest;
            if (closedByThisNote) {
                closedByThisNote->connectLine = closedLine;
                closedByThisNote->connectLineType = closedType;
            }
            mLimitReached = true;
            return false;
        }

        int32_t rest = 0;
        const LengthType type = GetType(remaining, originItem.isRest, rest, i);
        const int32_t value = static_cast<int32_t>(type);
        NoteItemPtr piece = CloneItem(originItem);
        piece->length = type;
        // GetType has already taken a fitting value off the room, so this is the offset where the
        // piece starts: in a 1920 bar the second quarter gives 1920 - 480 - 960 = 480.
        piece->setionPos = Saturate(int64_t(setionLength) - value - curSetionRest);

        if (IsTripletLength(type)) {
            if (!_3connectOn) {
                _3connectOn = true;
                // The bracket spans three of its first value: 160 opens 480 ticks, and a following
                // 320 fills it with two pieces.
                _3connectLengthRest = 3 * value;
                piece->connectLine = ConnectLine::Start;
                piece->connectLineType = ConnectLineType::_3;
            }
            _3connectLengthRest -= value;
            if (_3connectOn && _3connectLengthRest <= 0) {
                piece->connectLine = ConnectLine::End;
                piece->connectLineType = ConnectLineType::_3;
                _3connectOn = false;
            }
        } else {
            if (_3connectOn) {
                _3connectOn = false;
                if (NoteItem* last = LastPiece()) {
                    // Only a note's first piece can close a bracket, so this runs once per note.
                    closedByThisNote = last;
                    closedLine = last->connectLine;
                    closedType = last->connectLineType;
                    last->connectLine = ConnectLine::End;
                    last->connectLineType = ConnectLineType::_3;
                }
            }
            // A note of 1200 in an empty 1920 bar becomes 960 with Start and 240 with End; the
            // pieces of a rest stay untied.
            if (rest > 0 && !tieOn) {
                if (!originItem.isRest) {
                    piece->connectLine = ConnectLine::Start;
                    piece->connectLineType = ConnectLineType::None;
                    tieOn = true;
                }
            } else if (rest == 0 && tieOn) {
                piece->connectLine = ConnectLine::End;
                piece->connectLineType = ConnectLineType::None;
                tieOn = false;
            }
        }

        // The id is the index in the list, so bar lines use up numbers too.
        piece->id = static_cast<int32_t>(data.size());
        data.push_back(std::move(piece));
        if (curSetionRest <= 0) AddSetionLine();
        remaining = rest;
    } while (remaining > 0);
    return true;
}

} // namespace rp
