#pragma once
// Small General MIDI drum files made in code: hits placed in beats, each nudged by milliseconds
// as a player or a humaniser would, with tempo and metre changes; note-offs short, as drum
// tracks have them.

#include "support/MidiWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rp::test {

struct DrumHit {
    double Beat = 0; // quarters from the start
    int Note = 38;
    int Velocity = 80;
    double NudgeMs = 0;
};

struct DrumPiece {
    int Division = 960;
    std::vector<std::pair<double, double>> Tempos = {{0, 100}}; // (quarter, BPM)
    std::vector<std::pair<double, std::pair<int, int>>> Metres; // (quarter, (numerator, log2 denominator))
    std::vector<DrumHit> Hits;
    int Channel = 9;

    DrumPiece& Hit(double beat, int note, int velocity = 80, double nudgeMs = 0)
    {
        Hits.push_back({beat, note, velocity, nudgeMs});
        return *this;
    }

    double BpmAt(double beat) const
    {
        double bpm = 120;
        for (const auto& [at, b] : Tempos)
            if (at <= beat) bpm = b;
        return bpm;
    }

    std::vector<uint8_t> Bytes() const
    {
        struct Event {
            int64_t Tick;
            int Order; // meta first, then note-offs, then note-ons at one tick
            std::vector<uint8_t> Data;
        };
        std::vector<Event> events;
        auto tickOf = [this](double beat) { return int64_t(std::llround(beat * Division)); };
        for (const auto& [beat, bpm] : Tempos) {
            const auto micros = uint32_t(std::lround(60e6 / bpm));
            events.push_back(
                {tickOf(beat), 0, {0xff, 0x51, 0x03, uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)}});
        }
        for (const auto& [beat, metre] : Metres)
            events.push_back({tickOf(beat), 0, {0xff, 0x58, 0x04, uint8_t(metre.first), uint8_t(metre.second), 24, 8}});
        for (const DrumHit& h : Hits) {
            const double ticksPerMs = Division * BpmAt(h.Beat) / 60000.0;
            const int64_t at = std::max<int64_t>(0, tickOf(h.Beat) + std::llround(h.NudgeMs * ticksPerMs));
            events.push_back({at, 2, {uint8_t(0x90 | Channel), uint8_t(h.Note), uint8_t(h.Velocity)}});
            events.push_back({at + Division / 16, 1, {uint8_t(0x80 | Channel), uint8_t(h.Note), 0}});
        }
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
        });
        MidiTrack track;
        int64_t now = 0;
        for (const Event& e : events) {
            track.Delta(uint32_t(e.Tick - now));
            track.Bytes.insert(track.Bytes.end(), e.Data.begin(), e.Data.end());
            now = e.Tick;
        }
        track.End();
        return MidiBytes(0, Division, {track});
    }
};

// Nudges that cycle through ±5..20 ms, the same on every run.
inline double HumanNudge(int i)
{
    static constexpr double kNudges[] = {12, -8, 17, -5, 20, -15, 6, -19, 9, -13, 15, -7, 19, -11, 5, -20};
    return kNudges[i % 16];
}

// Kick on 1 and 3, snare on 2 and 4 (accented on 4), closed hi-hat in 8ths (louder on the beats).
inline DrumPiece Groove(int bars, double swing = 0.5, bool human = false)
{
    DrumPiece p;
    int n = 0;
    for (int bar = 0; bar < bars; ++bar)
        for (int beat = 0; beat < 4; ++beat) {
            const double at = bar * 4 + beat;
            auto nudge = [&] { return human ? HumanNudge(n++) : 0.0; };
            if (beat % 2 == 0) p.Hit(at, 36, 100, nudge());
            if (beat % 2 == 1) p.Hit(at, 38, beat == 3 ? 115 : 90, nudge());
            p.Hit(at, 42, 85, nudge());
            p.Hit(at + swing, 42, 70, nudge());
        }
    return p;
}

// A bar of groove, then 8th triplets on the snare, 16th triplets around the toms and a crash.
inline DrumPiece TripletFill()
{
    DrumPiece p = Groove(1);
    for (int i = 0; i < 6; ++i) p.Hit(4 + i / 3.0, 38, 90);
    for (int i = 0; i < 6; ++i) p.Hit(6 + i / 6.0, i < 3 ? 48 : 45, 85);
    p.Hit(7, 49, 110).Hit(7, 36, 100);
    return p;
}

// Hi-hat quarters, snare flams (a soft grace note 20 ms early) on 2 and 4.
inline DrumPiece Flams()
{
    DrumPiece p;
    for (int beat = 0; beat < 4; ++beat) {
        p.Hit(beat, 42, 80);
        if (beat % 2) p.Hit(beat, 38, 40, -20).Hit(beat, 38, 110);
    }
    return p;
}

// Hi-hat 8ths, 100 BPM for a bar, then 140.
inline DrumPiece TempoChange()
{
    DrumPiece p;
    p.Tempos = {{0, 100}, {4, 140}};
    for (int i = 0; i < 16; ++i) p.Hit(i * 0.5, 42, 80);
    return p;
}

// A bar of 4/4, one of 3/4, one of 4/4 in hi-hat 8ths and snare quarters.
inline DrumPiece ThreeFourBar()
{
    DrumPiece p;
    p.Metres = {{0, {4, 2}}, {4, {3, 2}}, {7, {4, 2}}};
    for (int i = 0; i < 14; ++i) p.Hit(i * 0.5, 42, 80);
    for (int i = 0; i < 4; ++i) p.Hit(7 + i, 38, 90);
    return p;
}

// A count-in bar of kicks only, then strokes with empty beats and an empty bar between them.
inline DrumPiece RestsAndCountIn()
{
    DrumPiece p;
    p.Hit(0, 36, 90).Hit(2, 36, 90); // a count-in bar of kicks only
    p.Hit(4, 38).Hit(5.5, 38).Hit(7, 38);
    p.Hit(14, 38);
    return p;
}

// What real grooves hold: 16th hi-hats with accents, backbeat, ghost notes, an open hi-hat, kicks,
// a 32nd fill (humanised by half, or its strokes would come closer than a flam) and a crash, all
// humanised, at 125 BPM.
inline DrumPiece FunkGroove()
{
    DrumPiece p;
    p.Tempos = {{0, 125}};
    int n = 0;
    auto hit = [&](double at, int note, int velocity, double nudgeScale = 1.0) {
        p.Hit(at, note, velocity, HumanNudge(n++) * nudgeScale);
    };
    for (int bar = 0; bar < 4; ++bar) {
        const double b = bar * 4;
        const int hatBeats = bar == 3 ? 3 : 4;
        for (int i = 0; i < hatBeats * 4; ++i) hit(b + i / 4.0, i == 14 ? 46 : 42, i % 4 == 0 ? 100 : 60 + 5 * (i % 3));
        hit(b + 1, 38, 110);
        if (bar < 3) hit(b + 3, 38, 110);
        hit(b + 0.75, 38, 30); // ghost notes
        hit(b + 2.25, 38, 30);
        hit(b, 36, 100);
        hit(b + 2.5, 36, 90);
    }
    for (int i = 0; i < 8; ++i) hit(15 + i / 8.0, 38, 90, 0.5);
    hit(16, 49, 110);
    hit(16, 36, 110);

    return p;
}

// Every fixture by name, for the pages drawn from them.
inline std::vector<std::pair<std::string, DrumPiece>> NamedFixtures()
{
    return {{"groove", Groove(2)},
            {"swung", Groove(2, 2.0 / 3.0)},
            {"humanised", Groove(2, 0.5, true)},
            {"triplet-fill", TripletFill()},
            {"flams", Flams()},
            {"tempo-change", TempoChange()},
            {"three-four", ThreeFourBar()},
            {"rests", RestsAndCountIn()},
            {"funk", FunkGroove()}};
}

} // namespace rp::test
