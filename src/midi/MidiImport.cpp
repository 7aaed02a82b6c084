/*
 * Converts the bytes of a drum MIDI file into a score JSON through a chain of stages, each feeding
 * the next: note-ons become onsets, onsets close in time become strokes, strokes are snapped beat
 * by beat, and the snapped strokes are laid out as notes and rests. Positions are in file ticks
 * until the snapping and in score ticks, 480 to a quarter, after it; seconds from the tempo map
 * decide what merges and how far a stroke moved. Counts gather in one report on the way. A stage
 * that cannot go on returns a message in place of a score.
 */
#include "midi/MidiImport.h"

#include "midi/GmDrumMap.h"
#include "midi/MetreMap.h"
#include "midi/MidiFile.h"
#include "midi/MidiTempoMap.h"
#include "midi/StrokeLayout.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace rp {

namespace {

// The plain stroke: a drum note without an entry in the option map gets this pitch, and Accented
// later turns it into 39.
constexpr int32_t kNormal = 38;

// A kept note-on before snapping. Seconds is worked out once from Tick, so merging and move
// measuring compare against the time as played.
struct Onset {
    int64_t Tick = 0; // in the file's resolution
    double Seconds = 0;
    int32_t Pitch = kNormal;
    int32_t Velocity = 0;
};

// A stroke after snapping. The accent stays apart from the pitch because strokes meeting on one
// grid point may take the pitch from one and the accent from another.
struct Placed {
    int64_t Tick = 0; // score ticks
    int32_t Pitch = kNormal;
    int32_t Velocity = 0;
    bool Accent = false;
};

std::string Ms(double ms)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", ms);
    return buf;
}

std::string Plural(int32_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

// An empty result means the size is accepted, and a file of exactly MaxBytes still passes. Convert
// asks this before parsing.
std::optional<std::string> MidiImport::TooLarge(uintmax_t size, const Options& options)
{
    if (size <= options.MaxBytes) return std::nullopt;
    return "the file is too large for a drum score: " + std::to_string(size) + " bytes, the limit is " +
           std::to_string(options.MaxBytes);
}

// Filters the targets of the option map: a note mapped to a pitch outside this list is left out.
// Accented stays within the list for every pitch in it.
bool MidiImport::IsStrokePitch(int32_t pitch)
{
    switch (pitch) {
        case 12:
        case 13:
        case 14:
        case 15:
        case 37:
        case 38:
        case 39:
        case 50:
            return true;
        default:
            return false;
    }
}

// The accented pitch is not a fixed offset: 38 goes up to 39, while 13 and 15 go down to 12 and
// 14. Applying it twice changes nothing more.
int32_t MidiImport::Accented(int32_t pitch)
{
    switch (pitch) {
        case 38:
            return 39;
        case 13:
            return 12;
        case 15:
            return 14;
        default:
            return pitch; // already accented, or a roll
    }
}

// The total adds OnGrid back because those onsets were snapped one by one before they merged, so
// each could count as moved. With 10 strokes and 2 merged on the grid, the line says "of 12
// onsets". Onsets merged as flams never reached the snapping and are not in the total.
std::string MidiImport::Report::MovedLine() const
{
    std::string line = "moved: " + std::to_string(Moved) + " of " + Plural(Strokes + OnGrid, "onset", "onsets");
    if (Moved > 0) line += ", the largest by " + Ms(LargestMoveMs) + " ms (" + LargestAt + ")";
    return line;
}

std::vector<std::string> MidiImport::Report::Lines() const
{
    std::vector<std::string> lines;
    lines.push_back("drum notes: " + std::to_string(NoteOns) + " on channel 10, " + std::to_string(LeftOut) +
                    " left out (feet, keys outside the drum map, notes mapped to no stroke)");
    lines.push_back("strokes: " + std::to_string(Strokes) + " (" + std::to_string(Accented) + " accented); merged: " +
                    std::to_string(Simultaneous) + " at the same instant, " + std::to_string(Flams) +
                    " within 30 ms (flams, spread chords), " + std::to_string(OnGrid) + " on one grid point");
    // The indices are the integer values of BeatGrid::Kind, as Convert counts them, so reordering
    // that enum would mislabel this line.
    lines.push_back("beats: " + std::to_string(BeatsByGrid[0]) + " in 16ths, " + std::to_string(BeatsByGrid[1]) +
                    " in 8th triplets, " + std::to_string(BeatsByGrid[2]) + " in 32nds, " +
                    std::to_string(BeatsByGrid[3]) + " in 16th triplets; " + Plural(Rests, "rest", "rests"));
    lines.push_back(MovedLine());
    return lines;
}

tl::expected<MidiImport::Result, std::string> MidiImport::Convert(const std::vector<uint8_t>& bytes,
                                                                  const Options& options)
{
    if (auto refused = TooLarge(bytes.size(), options)) return tl::unexpected(*refused);
    auto midi = MidiFile::Parse(bytes);
    if (!midi) return tl::unexpected(midi.error());

    const MidiTempoMap tempo(*midi);
    const int32_t division = midi->TicksPerQuarter;
    // With 96 ticks per quarter, file tick 48 becomes score tick 240. The results stay fractional
    // here, and rounding is left to the place that needs whole ticks.
    auto toScore = [division](double fileTick) { return fileTick * 480.0 / division; };
    auto toFile = [division](double scoreTick) { return scoreTick * division / 480.0; };

    Report report;
    int32_t allNoteOns = 0;
    std::vector<Onset> onsets;
    for (const auto& e : midi->Notes) {
        if (!e.On) continue;
        ++allNoteOns;
        if (e.Channel != GmDrumMap::DrumChannel) continue;
        ++report.NoteOns;
        int32_t pitch = kNormal;
        // An entry in the map wins over the drum map, so it can bring in a pedal or a key outside
        // the map, or drop a drum by giving it a pitch that is no stroke.
        if (auto it = options.Map.find(e.Note); it != options.Map.end()) {
            pitch = it->second;
            if (!IsStrokePitch(pitch)) {
                ++report.LeftOut;
                continue;
            }
        } else {
            const GmDrumMap::Part part = GmDrumMap::PartOf(e.Note);
            if (part == GmDrumMap::Part::Outside || (part == GmDrumMap::Part::Feet && options.Keep != Parts::All)) {
                ++report.LeftOut;
                continue;
            }
        }
        onsets.push_back({e.Tick, tempo.Seconds(double(e.Tick)), pitch, e.Velocity});
    }
    // The refusals run from the broadest cause to the narrowest, so the message names the first
    // thing that is lacking. Past the third one, onsets is not empty, which back() and the stages
    // below rely on.
    if (allNoteOns == 0) return tl::unexpected(std::string("no note in the file"));
    if (report.NoteOns == 0)
        return tl::unexpected("no drum channel: none of the " + std::to_string(allNoteOns) +
                              " notes is on MIDI channel 10, where General MIDI keeps the drums");
    if (onsets.empty())
        return tl::unexpected("no hand-played drum note: the " + std::to_string(report.NoteOns) +
                              " notes on channel 10 are kick (35, 36), hi-hat pedal (44) or outside the drum map "
                              "(--parts all keeps the feet, --map adds single notes)");
    if (onsets.back().Seconds > options.MaxSeconds)
        return tl::unexpected("the drums last " + std::to_string(std::lround(onsets.back().Seconds)) +
                              " s, longer than the limit of " + std::to_string(std::lround(options.MaxSeconds)) +
                              " s for a score");

    // Flams and strokes played together: one stroke, at the loudest of them (the main note of a
    // flam), accented when any of them is.
    std::vector<Onset> strokes;
    // Runs parallel to strokes: the same index means the same stroke.
    std::vector<bool> accents;
    // The window is measured from the group's first onset, not from the previous one, so a long
    // roll cannot chain into one stroke. With FlamMs at 30, onsets at 0, 20 and 40 ms give a group
    // of the first two, and the third opens a new one.
    for (size_t i = 0; i < onsets.size();) {
        size_t j = i;
        size_t loudest = i;
        while (j + 1 < onsets.size() && (onsets[j + 1].Seconds - onsets[i].Seconds) * 1000.0 < options.FlamMs) {
            ++j;
            // On equal velocity the later onset wins.
            if (onsets[j].Velocity >= onsets[loudest].Velocity) loudest = j;
        }
        for (size_t k = i; k <= j; ++k)
            if (k != loudest) ++(onsets[k].Tick == onsets[loudest].Tick ? report.Simultaneous : report.Flams);
        bool accent = false;
        for (size_t k = i; k <= j; ++k) accent = accent || onsets[k].Velocity >= options.Accent;
        // The stroke takes the tick of the loudest onset, not the start of the group, so a grace
        // note does not pull the main note early.
        strokes.push_back(onsets[loudest]);
        accents.push_back(accent);
        i = j + 1;
    }

    // MetreMap works in score ticks, so each change is rounded to the nearest one: at 960 ticks
    // per quarter, tick 1921 is 960.5 and becomes 961.
    std::vector<std::pair<int64_t, MetreMap::Signature>> changes;
    for (const auto& ts : midi->TimeSignatures)
        changes.push_back({std::llround(toScore(double(ts.Tick))), {ts.Numerator, ts.Denominator}});
    auto metreMap = MetreMap::Build(changes);
    if (!metreMap) return tl::unexpected(metreMap.error());
    const MetreMap& metre = *metreMap;
    // A forced grid must fit the beat of every segment, even one without strokes, and this is
    // settled before any snapping.
    if (options.Grid)
        for (const auto& segment : metre.Segments())
            if (!BeatGrid::Fits(*options.Grid, segment.BeatTicks))
                return tl::unexpected("the grid " + std::string(BeatGrid::Name(*options.Grid)) +
                                      " does not divide the beat of " + std::to_string(segment.Metre.Numerator) + "/" +
                                      std::to_string(segment.Metre.Denominator));

    // Snap beat by beat.
    std::vector<Placed> placed;
    std::map<int64_t, int32_t> tripletSteps;
    for (size_t i = 0; i < strokes.size();) {
        // The beat is found from the unsnapped position. An offset snapped to the full beat length
        // therefore lands on the start of the next beat, where it may meet that beat's first
        // stroke.
        const MetreMap::Beat beat = metre.BeatAt(int64_t(std::floor(toScore(double(strokes[i].Tick)))));
        size_t j = i;
        std::vector<double> offsets;
        while (j < strokes.size() &&
               metre.BeatAt(int64_t(std::floor(toScore(double(strokes[j].Tick))))).Index == beat.Index) {
            offsets.push_back(toScore(double(strokes[j].Tick)) - double(beat.Start));
            ++j;
        }
        const BeatGrid::Choice choice = BeatGrid::Choose(offsets, beat.Length, options.Grid);
        // A triplet grid counts as triplet only if some stroke inside the beat is off the 16ths.
        // Offsets 0 and 240 are both multiples of 120, so that beat is laid out and counted as
        // straight; 160 or 320 makes it a triplet.
        bool triplet = false;
        if (BeatGrid::IsTriplet(choice.Grid))
            for (int32_t s : choice.Snapped) triplet = triplet || (s > 0 && s < beat.Length && s % 120 != 0);
        if (triplet) tripletSteps[beat.Index] = BeatGrid::Step(choice.Grid);
        const BeatGrid::Kind counted =
            BeatGrid::IsTriplet(choice.Grid) && !triplet ? BeatGrid::Kind::Sixteenth : choice.Grid;
        ++report.BeatsByGrid[int(counted)];

        for (size_t k = i; k < j; ++k) {
            const int64_t tick = beat.Start + choice.Snapped[k - i];
            // Both times run through the tempo map, so the distance is in played time: at 120 BPM,
            // 10 score ticks are about 10.4 ms.
            const double moveMs = std::abs(tempo.Seconds(toFile(double(tick))) - strokes[k].Seconds) * 1000.0;
            if (moveMs > 0.5) ++report.Moved;
            if (moveMs > report.LargestMoveMs) {
                report.LargestMoveMs = moveMs;
                report.LargestAt = "bar " + std::to_string(beat.Bar + 1) + ", beat " + std::to_string(beat.InBar + 1);
            }
            const Placed p{tick, strokes[k].Pitch, strokes[k].Velocity, accents[k]};
            // Comparing with the last placed stroke is enough because ticks arrive in order, and
            // it also catches a meeting across two beats. Here the earlier stroke keeps its pitch
            // on equal velocity.
            if (!placed.empty() && placed.back().Tick == tick) {
                ++report.OnGrid;
                Placed& prev = placed.back();
                if (p.Velocity > prev.Velocity) prev.Pitch = p.Pitch, prev.Velocity = p.Velocity;
                prev.Accent = prev.Accent || p.Accent;
            } else {
                placed.push_back(p);
            }
        }
        i = j;
    }
    report.Strokes = int32_t(placed.size());
    // Checked after the loop so that the message can name the largest move of the whole file. A
    // move of exactly the limit passes.
    if (report.LargestMoveMs > options.MaxMoveMs)
        return tl::unexpected(report.MovedLine() + ", more than the limit of " + Ms(options.MaxMoveMs) +
                              " ms (--max-move-ms): the part is played too freely to be written on a grid");

    // Every entry takes at least a 32nd, so the span bounds the entries before they are made: a
    // file of two strokes far apart at a tempo of microseconds is refused, not laid out.
    const int64_t span = placed.back().Tick - metre.BeatAt(placed.front().Tick).BarStart + 1920;
    // At 60 ticks an entry, a million entries cover 60,000,000 ticks, or 125,000 quarter notes.
    if (uint64_t(span) / 60 > MaxScoreEntries)
        return tl::unexpected("the MIDI file is too long for a score: its strokes span " + std::to_string(span / 480) +
                              " quarter notes");

    std::vector<StrokeLayout::Stroke> laid;
    for (const Placed& p : placed) {
        // The accent turns into a pitch only now, when no more strokes can merge.
        laid.push_back({p.Tick, p.Accent ? Accented(p.Pitch) : p.Pitch});
        if (p.Accent) ++report.Accented;
    }
    const std::vector<StrokeLayout::Entry> entries = StrokeLayout::Lay(laid, metre, tripletSteps);

    uint64_t bound = 0;
    for (const auto& e : entries) {
        // A 480-tick entry adds 2 * (480 / 60 + 1) = 18. The test inside the loop stops at the
        // first entry that passes the cap.
        bound += EntryBound(e.To - e.From);
        if (bound > MaxScoreEntries)
            return tl::unexpected("the MIDI file is too long for a score: it could need more than " +
                                  std::to_string(MaxScoreEntries) + " entries");
        if (e.Pitch == StrokeLayout::RestPitch) ++report.Rests;
    }

    // This is the start of the first stroke's bar, since the layout fills the time before that
    // stroke with rests.
    const int64_t first = entries.front().From;
    const MetreMap::Beat firstBeat = metre.BeatAt(first);
    // Keeps the last segment that starts at or before the score, which relies on the segments
    // being in ascending order.
    const MetreMap::Segment* start = &metre.Segments().front();
    for (const auto& s : metre.Segments())
        if (s.Start <= first) start = &s;
    // For the BPM below, 500000 micros in 6/8 give 60e6 / 500000 * 8 / 4 = 240 eighths a minute.
    // Later tempo changes show only in the Time of the entries.
    const double micros = tempo.MicrosPerQuarter(toFile(double(first)));

    nlohmann::json notes = nlohmann::json::array();
    for (const auto& e : entries)
        notes.push_back(
            {{"Pitch", e.Pitch}, {"Duration", e.To - e.From}, {"Time", tempo.Seconds(toFile(double(e.From)))}});

    nlohmann::json score;
    // The score counts beats of the signature's denominator.
    score["BPM"] = std::lround(60e6 / micros * start->Metre.Denominator / 4.0);
    score["StartOffset"] = tempo.Seconds(toFile(double(first)));
    score["TimeSignature"] = {{"Numerator", start->Metre.Numerator}, {"Denominator", start->Metre.Denominator}};
    score["Notes"] = std::move(notes);
    // Changes at or before the first bar are already covered by TimeSignature. Bars are numbered
    // from 1 at the score's start: a change at file bar index 4 in a score starting at index 2 is
    // written as bar 3.
    nlohmann::json later = nlohmann::json::array();
    for (const auto& s : metre.Segments())
        if (s.Start > first && s.Start < entries.back().To)
            later.push_back({{"Bar", s.FirstBar - firstBeat.Bar + 1},
                             {"Numerator", s.Metre.Numerator},
                             {"Denominator", s.Metre.Denominator}});
    if (!later.empty()) score["TimeSignatureChanges"] = std::move(later);
    return Result{std::move(score), report};
}

} // namespace rp
