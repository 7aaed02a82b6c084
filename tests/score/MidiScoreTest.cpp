#include "support/MidiWriter.h"
#include "ScoreText.h"
#include "score/Json2Notation.h"
#include "midi/MidiFile.h"
#include "midi/MidiImport.h"
#include "score/DurationCoculation.h"
#include "score/MidiScore.h"

#include <gtest/gtest.h>

namespace rp::test {
namespace {

// A bar of 4/4 drum strokes written at any resolution: a quarter, two eighths, a rest of an
// eighth after a short note, and a quarter.
std::vector<uint8_t> Groove(int division, bool format1)
{
    const int q = division;
    MidiTrack conductor;
    conductor.TimeSignature(0, 4, 2).Tempo(0, 500000);
    MidiTrack drums;
    drums.NoteOn(0, 38)
        .NoteOff(q, 38) // quarter at 0
        .NoteOn(0, 36)
        .NoteOff(q / 2, 36) // eighth
        .NoteOn(0, 38)
        .NoteOff(q / 2, 38) // eighth
        .NoteOn(0, 42)
        .NoteOff(q / 2, 42) // eighth, then an eighth of silence
        .NoteOn(q / 2, 38)
        .NoteOff(q, 38) // quarter
        .End();
    if (format1) return MidiBytes(1, division, {conductor.End(), drums});
    MidiTrack single;
    single.Bytes = conductor.Bytes;
    single.Bytes.insert(single.Bytes.end(), drums.Bytes.begin(), drums.Bytes.end());
    return MidiBytes(0, division, {single});
}

TEST(MidiScore, SameScoreAtEveryResolution)
{
    for (int division : {96, 120, 480, 960}) {
        for (bool format1 : {false, true}) {
            auto midi = MidiFile::Parse(Groove(division, format1));
            ASSERT_TRUE(midi.has_value()) << midi.error();
            auto score = MidiScore::ToScoreJson(*midi);
            EXPECT_EQ(score["BPM"], 120);
            EXPECT_EQ(score["TimeSignature"]["Numerator"], 4);
            EXPECT_EQ(score["TimeSignature"]["Denominator"], 4);
            const auto& notes = score["Notes"];
            ASSERT_EQ(notes.size(), 6u) << division;
            const int pitches[] = {38, 36, 38, 42, 0, 38};
            const int durations[] = {480, 240, 240, 240, 240, 480};
            const double times[] = {0, 0.5, 0.75, 1.0, 1.25, 1.5};
            for (size_t i = 0; i < 6; ++i) {
                EXPECT_EQ(notes[i]["Pitch"], pitches[i]) << division << " " << i;
                EXPECT_EQ(notes[i]["Duration"], durations[i]) << division << " " << i;
                EXPECT_NEAR(notes[i]["Time"].get<double>(), times[i], 1e-9) << division << " " << i;
            }
            // Pitches outside the score table (36, 42) read as rests.
            auto data = Json2Notation::JsonToData(score.dump());
            EXPECT_EQ(ScoreText(data->noteList), "480@0 240r@480 240@720 240r@960 240r@1200 480@1440 |");
        }
    }
}

TEST(MidiScore, TempoChangesMoveTheTimes)
{
    MidiTrack t;
    t.Tempo(0, 500000) // 120 BPM
        .NoteOn(0, 38)
        .NoteOff(480, 38)
        .Tempo(0, 1000000) // 60 BPM from the second quarter
        .NoteOn(0, 38)
        .NoteOff(480, 38)
        .NoteOn(0, 38)
        .NoteOff(240, 38)
        .Tempo(0, 250000) // 240 BPM
        .NoteOn(0, 38)
        .NoteOff(480, 38)
        .End();
    auto midi = MidiFile::Parse(MidiBytes(0, 480, {t}));
    ASSERT_TRUE(midi.has_value()) << midi.error();
    auto score = MidiScore::ToScoreJson(*midi);
    EXPECT_EQ(score["BPM"], 120);
    const double times[] = {0.0, 0.5, 1.5, 2.0};
    ASSERT_EQ(score["Notes"].size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(score["Notes"][i]["Time"].get<double>(), times[i], 1e-9) << i;
}

TEST(MidiScore, EighthBeatSignatureCountsEighths)
{
    MidiTrack t;
    t.TimeSignature(0, 6, 3).Tempo(0, 600000).NoteOn(0, 38).NoteOff(240, 38).End();
    auto midi = MidiFile::Parse(MidiBytes(0, 240, {t}));
    ASSERT_TRUE(midi.has_value());
    auto score = MidiScore::ToScoreJson(*midi);
    // 100 quarters a minute are 200 eighths.
    EXPECT_EQ(score["BPM"], 200);
    EXPECT_EQ(score["TimeSignature"]["Denominator"], 8);
    EXPECT_EQ(score["Notes"][0]["Duration"], 480);
}

TEST(MidiScore, PitchMapLeadingGapOverlapsAndChords)
{
    MidiTrack t;
    t.NoteOn(240, 36)    // after an eighth of silence
        .NoteOn(0, 49)   // a second stroke at the same tick is the same stroke
        .NoteOn(120, 38) // starts before 36 ends: 36 is cut here
        .NoteOff(120, 36)
        .NoteOff(0, 49)
        .NoteOff(0, 38)
        .NoteOn(0, 44, 0) // note-on with velocity 0 is a note-off
        .End();
    auto midi = MidiFile::Parse(MidiBytes(0, 480, {t}));
    ASSERT_TRUE(midi.has_value());
    auto map = MidiScore::ParsePitchMap(R"({"36": 39, "38": "13"})");
    ASSERT_TRUE(map.has_value());
    auto score = MidiScore::ToScoreJson(*midi, *map);
    const auto& n = score["Notes"];
    ASSERT_EQ(n.size(), 3u) << score.dump();
    EXPECT_EQ(n[0]["Pitch"], 0);
    EXPECT_EQ(n[0]["Duration"], 240);
    EXPECT_EQ(n[1]["Pitch"], 39);
    EXPECT_EQ(n[1]["Duration"], 120);
    EXPECT_EQ(n[2]["Pitch"], 13);
    EXPECT_EQ(n[2]["Duration"], 120);
}

TEST(MidiScore, AFileTooLongToConvertIsRefusedNotClampedIntoAScore)
{
    // One stroke of 2^28 ticks at 96 a quarter: 1.3 billion score ticks, past any score's limit.
    MidiTrack longStroke;
    longStroke.NoteOn(0, 38).NoteOff(0x0FFFFFFF, 38).End();
    auto midi = MidiFile::Parse(MidiBytes(0, 96, {longStroke}));
    ASSERT_TRUE(midi.has_value()) << midi.error();
    auto refused = MidiScore::TryToScoreJson(*midi);
    ASSERT_FALSE(refused.has_value());
    EXPECT_NE(refused.error().find("too long for a score"), std::string::npos) << refused.error();

    // What is written is what the converter reads: a long but convertible file passes both.
    MidiTrack fine;
    fine.NoteOn(0, 38).NoteOff(480 * 4000, 38).End();
    auto fineMidi = MidiFile::Parse(MidiBytes(0, 480, {fine}));
    ASSERT_TRUE(fineMidi.has_value());
    auto score = MidiScore::TryToScoreJson(*fineMidi);
    ASSERT_TRUE(score.has_value()) << score.error();
    auto data = Json2Notation::TryJsonToData(score->dump());
    EXPECT_TRUE(data.has_value()) << data.error();
}

TEST(MidiFile, MillionsOfNoteEventsAreRefusedWhileParsing)
{
    // Running status: two bytes and a delta an event, so the file stays small for its count.
    MidiTrack t;
    t.NoteOn(0, 38);
    for (int i = 0; i < 2'000'000; ++i) t.Raw({0x00, 38, uint8_t(i % 2 ? 100 : 0)});
    t.End();
    auto midi = MidiFile::Parse(MidiBytes(0, 480, {t}));
    ASSERT_FALSE(midi.has_value());
    EXPECT_NE(midi.error().find("more than 2000000 note events"), std::string::npos) << midi.error();
}

TEST(MidiScore, BadPitchMaps)
{
    for (const char* text : {"[]", "not json", R"({"x": 1})", R"({"200": 1})", R"({"36": [1]})"})
        EXPECT_FALSE(MidiScore::ParsePitchMap(text).has_value()) << text;
}

TEST(MidiFile, RunningStatusAndSysex)
{
    MidiTrack t;
    t.NoteOn(0, 38)
        .Raw({0x60, 38, 0}) // running status: note-on velocity 0
        .Delta(0)
        .Raw({0xf0, 0x03, 0x7e, 0x7f, 0xf7})
        .Delta(0)
        .Raw({0xc9, 0x05}) // program change, one data byte
        .NoteOn(0, 40)
        .NoteOff(480, 40)
        .End();
    auto midi = MidiFile::Parse(MidiBytes(0, 480, {t}));
    ASSERT_TRUE(midi.has_value()) << midi.error();
    ASSERT_EQ(midi->Notes.size(), 4u);
    EXPECT_FALSE(midi->Notes[1].On);
    EXPECT_EQ(midi->Notes[1].Tick, 96);
}

TEST(MidiFile, MalformedFilesAreRefusedWithTheReason)
{
    auto good = Groove(480, true);
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({{}, "no MThd"});
    cases.push_back({std::vector<uint8_t>(good.begin(), good.begin() + 10), "no MThd"});
    cases.push_back({std::vector<uint8_t>(good.begin(), good.end() - 5), "truncated track 1"});
    cases.push_back({std::vector<uint8_t>(good.begin(), good.begin() + 14), "track 0 of 2 is missing"});
    {
        auto b = good;
        b[9] = 2; // format 2
        cases.push_back({b, "unsupported MIDI format 2"});
    }
    {
        auto b = good;
        b[12] = 0xe7; // SMPTE
        cases.push_back({b, "SMPTE"});
    }
    {
        MidiTrack t;
        t.Raw({0x00, 0x26, 0x40}); // running status with no status byte
        cases.push_back({MidiBytes(0, 480, {t.End()}), "running status"});
    }
    {
        MidiTrack t;
        t.NoteOn(0, 38); // no end of track
        cases.push_back({MidiBytes(0, 480, {t}), "no end-of-track"});
    }
    {
        MidiTrack t;
        t.Raw({0x00, 0xff, 0x51, 0x05, 0x07}); // meta event longer than the track
        cases.push_back({MidiBytes(0, 480, {t}), "truncated meta event"});
    }
    {
        MidiTrack t;
        t.Raw({0x81, 0x80, 0x80, 0x80, 0x00, 0x99, 38, 1}); // five-byte delta
        cases.push_back({MidiBytes(0, 480, {t.End()}), "bad delta time"});
    }
    {
        MidiTrack t;
        t.Raw({0x00, 0x99, 0x80, 0x10});
        cases.push_back({MidiBytes(0, 480, {t.End()}), "data byte above 127"});
    }
    for (const auto& c : cases) {
        auto parsed = MidiFile::Parse(c.bytes);
        ASSERT_FALSE(parsed.has_value()) << c.reason;
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
    }
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// The drum import lives below the converter and keeps its own copy of the converter's limit.
TEST(MidiImport, RefusesWhatTheConverterWouldRefuse)
{
    static_assert(MidiImport::MaxScoreEntries == DurationCoculation::DefaultMaxEntries);
    for (int64_t d : {int64_t(-5), int64_t(0), int64_t(59), int64_t(60), int64_t(1919), int64_t(1) << 40})
        EXPECT_EQ(MidiImport::EntryBound(d), Json2Notation::EntryBound(d)) << d;
}

} // namespace
} // namespace rp::test
