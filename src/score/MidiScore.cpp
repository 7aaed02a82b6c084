#include "score/MidiScore.h"
#include "engine/JsonLimits.h"

#include "score/DurationCoculation.h"
#include "score/Json2Notation.h"
#include "score/LenientJson.h"
#include "midi/MidiTempoMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>

namespace rp {

namespace {

struct Stroke {
    int64_t Start = 0;
    int64_t End = -1; // -1 while no note-off was seen
    int32_t Note = 0;
};

struct Entry {
    int32_t Pitch;
    int64_t From;
    int64_t To;
};

} // namespace

tl::expected<nlohmann::json, std::string> MidiScore::TryToScoreJson(const MidiFile& midi, const PitchMap& map)
{
    // Pair each note-on with the next note-off of the same key.
    std::vector<Stroke> strokes;
    std::map<std::pair<int32_t, int32_t>, std::deque<size_t>> open;
    for (const auto& e : midi.Notes) {
        const auto key = std::make_pair(e.Channel, e.Note);
        if (e.On) {
            // A second stroke at the same tick (a chord, or a doubled track) is one stroke.
            if (!strokes.empty() && strokes.back().Start == e.Tick) continue;
            open[key].push_back(strokes.size());
            strokes.push_back({e.Tick, -1, e.Note});
        } else if (auto it = open.find(key); it != open.end() && !it->second.empty()) {
            strokes[it->second.front()].End = e.Tick;
            it->second.pop_front();
        }
    }

    const int32_t division = midi.TicksPerQuarter;
    auto to480 = [division](int64_t tick) { return (tick * 480 + division / 2) / division; };
    const MidiTempoMap tempo(midi);

    int32_t numerator = 4;
    int32_t denominator = 4;
    if (!midi.TimeSignatures.empty()) {
        numerator = midi.TimeSignatures.front().Numerator;
        denominator = midi.TimeSignatures.front().Denominator;
    }
    const int32_t micros = midi.Tempos.empty() ? 500000 : midi.Tempos.front().MicrosPerQuarter;
    // The score counts beats of the signature's denominator.
    const double bpm = 60e6 / micros * denominator / 4.0;

    // The entries are listed and measured against the converter's limit before the document is
    // built: a file too long to convert is refused while it is still small in memory.
    std::vector<Entry> entries;
    uint64_t bound = 0;
    auto add = [&](int32_t pitch, int64_t from, int64_t to) {
        const int64_t duration = to480(to) - to480(from);
        if (duration <= 0) return;
        bound += Json2Notation::EntryBound(duration);
        entries.push_back({pitch, from, to});
    };

    int64_t cursor = 0;
    for (size_t i = 0; i < strokes.size(); ++i) {
        const Stroke& s = strokes[i];
        const int64_t next = i + 1 < strokes.size() ? strokes[i + 1].Start : -1;
        if (s.Start > cursor) add(RestPitch, cursor, s.Start);
        int64_t end = s.End;
        // No written length of its own (no note-off, or none after the onset): up to the next
        // stroke, or a quarter for the last one.
        if (end <= s.Start) end = next >= 0 ? next : s.Start + division;
        if (next >= 0) end = std::min(end, next);
        auto it = map.find(s.Note);
        add(it == map.end() ? s.Note : it->second, s.Start, end);
        cursor = end;
        if (bound > DurationCoculation::DefaultMaxEntries)
            return tl::unexpected("the MIDI file is too long for a score: it could need more than " +
                                  std::to_string(DurationCoculation::DefaultMaxEntries) + " entries (at tick " +
                                  std::to_string(s.Start) + ")");
    }

    nlohmann::json notes = nlohmann::json::array();
    for (const Entry& e : entries)
        notes.push_back(
            {{"Pitch", e.Pitch}, {"Duration", to480(e.To) - to480(e.From)}, {"Time", tempo.Seconds(double(e.From))}});

    nlohmann::json score;
    score["BPM"] = std::lround(bpm);
    score["StartOffset"] = 0;
    score["TimeSignature"] = {{"Numerator", numerator}, {"Denominator", denominator}};
    score["Notes"] = std::move(notes);
    return score;
}

nlohmann::json MidiScore::ToScoreJson(const MidiFile& midi, const PitchMap& map)
{
    auto score = TryToScoreJson(midi, map);
    if (score) return std::move(*score);
    return nlohmann::json{{"BPM", 120},
                          {"StartOffset", 0},
                          {"TimeSignature", {{"Numerator", 4}, {"Denominator", 4}}},
                          {"Notes", nlohmann::json::array()}};
}

tl::expected<MidiScore::PitchMap, std::string> MidiScore::ParsePitchMap(const std::string& jsonText)
{
    auto root = ParseJsonLimited(jsonText).Value;
    if (!root.is_object()) return tl::unexpected(std::string("pitch map is not a JSON object"));
    PitchMap map;
    for (const auto& [key, value] : root.items()) {
        int32_t note = -1;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), note);
        if (ec != std::errc() || end != key.data() + key.size() || note < 0 || note > 127)
            return tl::unexpected("pitch map key \"" + key + "\" is not a MIDI note number (0-127)");
        if (!value.is_number() && !value.is_string())
            return tl::unexpected("pitch map value of \"" + key + "\" is not a number");
        map[note] = LenientJson::Int(value);
    }
    return map;
}

} // namespace rp
