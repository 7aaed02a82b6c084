/*
 * Runs drum pieces built in code through MidiImport::Convert as MIDI bytes and checks what comes
 * back: a score in JSON with a summary of counts, or an error text. Several tests pass the score
 * on to Json2Notation and compare the loaded notes, written out by DrumText, with a line of
 * expected pieces. A result has to be checked for a value before its score or summary is read. The
 * later tests cover single topics such as flams, tempo, options and refusals.
 */
#include "support/DrumFixtures.h"
#include "support/DrumText.h"
#include "score/Json2Notation.h"
#include "midi/MidiImport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rp::test {
namespace {

// Joins n copies with single spaces and none at the ends, so results can be put together with " "
// between them. Repeat("60", 2) gives "60 60", and n = 0 gives an empty string.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? " " : "") + s;
    return out;
}

std::string Pitches(const nlohmann::json& score)
{
    std::string out;
    // The score is const, and nlohmann's const operator[] does not add a missing key, so Notes has
    // to be present.
    for (const auto& n : score["Notes"]) out += (out.empty() ? "" : " ") + std::to_string(n["Pitch"].get<int>());
    return out;
}

struct FixtureCase {
    const char* Name;
    DrumPiece Piece;
    // Lengths are in ticks, 480 to a quarter, so a 4/4 bar adds up to 1920. An exclamation mark
    // stands before an accented stroke, r follows a rest, brackets enclose a triplet group and a
    // bar line closes each bar.
    std::string Written; // the converter's pieces
    int Strokes;
    double MaxMoveMs; // at most
};

std::vector<FixtureCase> Fixtures()
{
    // Eight eighths, 8 * 240 = 1920, with the accent on beat 4.
    const std::string grooveBar = "240 240 240 240 240 240 !240 240 |";
    // The swung eighth falls at two thirds of the beat, tick 320, so the beat is a stroke, a rest
    // and a stroke of 160 each.
    const std::string swungBeat = "160[ 160r 160]";
    return {
        {"groove", Groove(2), Repeat(grooveBar, 2), 16, 0.5},
        {"swung", Groove(2, 2.0 / 3.0), Repeat(Repeat(swungBeat, 3) + " !" + swungBeat + " |", 2), 16, 0.5},
        {"humanised", Groove(2, 0.5, true), Repeat(grooveBar, 2), 16, 20.5},
        {"triplet-fill", TripletFill(), grooveBar + " 160[ 160 160] 160[ 160 160] 80[ 80 80] 80[ 80 80] !480 |", 21,
         0.5},
        {"flams", Flams(), "480 !480 480 !480 |", 4, 0.5},
        {"tempo-change", TempoChange(), Repeat(Repeat("240", 8) + " |", 2), 16, 0.5},
        {"three-four", ThreeFourBar(), Repeat("240", 8) + " | " + Repeat("240", 6) + " | 480 480 480 480 |", 18, 0.5},
        {"rests", RestsAndCountIn(), "720 240 480r 480 | 1920r | 960r 480 480r |", 4, 0.5},
    };
}

TEST(MidiImport, FixturesAreWrittenAsADrummerWouldWriteThem)
{
    for (const auto& c : Fixtures()) {
        auto result = MidiImport::Convert(c.Piece.Bytes(), {});
        ASSERT_TRUE(result.has_value()) << c.Name << ": " << result.error();
        // The score goes through text and the game's own reader, so a score that reader cannot
        // load fails here as well.
        auto data = Json2Notation::TryJsonToData(result->Score.dump());
        ASSERT_TRUE(data.has_value()) << c.Name << ": " << data.error();
        EXPECT_EQ(DrumText((*data)->noteList), c.Written) << c.Name;
        EXPECT_EQ(ErrorPieces((*data)->noteList), 0) << c.Name;
        // Rests are not strokes: the rests fixture has eight pieces but counts 4.
        EXPECT_EQ(result->Summary.Strokes, c.Strokes) << c.Name;
        EXPECT_LE(result->Summary.LargestMoveMs, c.MaxMoveMs) << c.Name;
        for (const auto& n : result->Score["Notes"]) {
            const int pitch = n["Pitch"];
            EXPECT_TRUE(pitch == 0 || pitch == 38 || pitch == 39) << c.Name << " " << pitch;
        }
    }
}

TEST(MidiImport, HumanisedFunkGrooveWithAFill)
{
    auto result = MidiImport::Convert(FunkGroove().Bytes(), {});
    ASSERT_TRUE(result.has_value()) << result.error();
    const auto& r = result->Summary;
    // Three bars of sixteenths, then three beats of sixteenths, a beat of eight 32nds and the
    // closing stroke: 69 in all.
    EXPECT_EQ(r.Strokes, 3 * 16 + 12 + 8 + 1);
    // One accent on each beat of sixteenths and one on the closing stroke; the 32nds have none.
    EXPECT_EQ(r.Accented, 3 * 4 + 3 + 1);
    EXPECT_EQ(r.BeatsByGrid[int(BeatGrid::Kind::ThirtySecond)], 1);
    // The humanised timing must not push any beat onto a triplet grid.
    EXPECT_EQ(r.BeatsByGrid[int(BeatGrid::Kind::EighthTriplet)] + r.BeatsByGrid[int(BeatGrid::Kind::SixteenthTriplet)],
              0);
    EXPECT_EQ(r.Rests, 2); // after the crash: beat 2, then beats 3 and 4 as one
    EXPECT_LE(r.LargestMoveMs, 20.5);
    auto data = Json2Notation::TryJsonToData(result->Score.dump());
    ASSERT_TRUE(data.has_value()) << data.error();
    EXPECT_EQ(ErrorPieces((*data)->noteList), 0);
    const std::string sixteenths = Repeat("!120 120 120 120", 4) + " |";
    EXPECT_EQ(DrumText((*data)->noteList), Repeat(sixteenths, 3) + " " + Repeat("!120 120 120 120", 3) + " " +
                                               Repeat("60", 8) + " | !480 480r 960r |");
}

TEST(MidiImport, GrooveReport)
{
    auto result = MidiImport::Convert(Groove(2).Bytes(), {});
    ASSERT_TRUE(result.has_value()) << result.error();
    const auto& r = result->Summary;
    // The counts add up: 24 notes less 4 left out and 4 that sound together with another leave the
    // 16 strokes.
    EXPECT_EQ(r.NoteOns, 24);
    EXPECT_EQ(r.LeftOut, 4); // the kicks
    EXPECT_EQ(r.Simultaneous, 4);
    EXPECT_EQ(r.Flams, 0);
    EXPECT_EQ(r.Accented, 2);
    EXPECT_EQ(r.Moved, 0);
    // Two bars of four beats, all on the same grid.
    EXPECT_EQ(r.BeatsByGrid[0], 8);
    EXPECT_EQ(r.MovedLine(), "moved: 0 of 16 onsets");
    EXPECT_EQ(result->Score["BPM"], 100);
    EXPECT_EQ(result->Score["StartOffset"], 0.0);
    EXPECT_FALSE(result->Score.contains("TimeSignatureChanges"));
}

TEST(MidiImport, HumanisedOnsetsSnapBackAndAreReported)
{
    auto result = MidiImport::Convert(Groove(2, 0.5, true).Bytes(), {});
    ASSERT_TRUE(result.has_value()) << result.error();
    const auto& r = result->Summary;
    EXPECT_GT(r.Moved, 10);
    EXPECT_GE(r.LargestMoveMs, 19.0);
    EXPECT_LE(r.LargestMoveMs, 20.5);
    // Together with the bounds above, this means the printed move starts with 20.
    EXPECT_NE(r.MovedLine().find("the largest by 2"), std::string::npos) << r.MovedLine();
    // The written times are the grid's: eighths at 100 BPM are 0.3 s apart.
    const auto& notes = result->Score["Notes"];
    // The groove has no rests, so note i is the i-th eighth.
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_NEAR(notes[i]["Time"].get<double>(), 0.3 * i, 1e-6) << i;
}

TEST(MidiImport, FlamsAreOneStrokeAtTheMainNote)
{
    auto result = MidiImport::Convert(Flams().Bytes(), {});
    ASSERT_TRUE(result.has_value()) << result.error();
    // A flam and two notes struck at once are counted apart, yet both end up as one stroke, which
    // leaves four pitches for the bar.
    EXPECT_EQ(result->Summary.Flams, 2);
    EXPECT_EQ(result->Summary.Simultaneous, 2);
    EXPECT_EQ(Pitches(result->Score), "38 39 38 39");
    // Beat 2 at 100 BPM is at 0.6 s. The time of the grace note would be earlier.
    EXPECT_NEAR(result->Score["Notes"][1]["Time"].get<double>(), 0.6, 1e-6);
}

TEST(MidiImport, TempoAndMetreChangesAreKept)
{
    auto tempo = MidiImport::Convert(TempoChange().Bytes(), {});
    ASSERT_TRUE(tempo.has_value()) << tempo.error();
    const auto& notes = tempo->Score["Notes"];
    ASSERT_EQ(notes.size(), 16u);
    EXPECT_NEAR(notes[7]["Time"].get<double>(), 7 * 0.3, 1e-6);
    // The first bar lasts 4 * 0.6 = 2.4 s at 100 BPM, and the new tempo counts from there.
    EXPECT_NEAR(notes[8]["Time"].get<double>(), 2.4, 1e-6);
    // The tempo is stored in whole microseconds, which loses about 0.43 a quarter. Over 3.5
    // quarters that is 1.5 microseconds, more than the 1e-6 used above would allow.
    EXPECT_NEAR(notes[15]["Time"].get<double>(), 2.4 + 7 * 60.0 / 280, 1e-5); // 140 BPM is 428571 µs a quarter
    // BPM stays the opening tempo; the change shows only in the note times.
    EXPECT_EQ(tempo->Score["BPM"], 100);

    auto metre = MidiImport::Convert(ThreeFourBar().Bytes(), {});
    ASSERT_TRUE(metre.has_value()) << metre.error();
    // Bars count from 1, and the return to 4/4 needs an entry of its own.
    EXPECT_EQ(metre->Score["TimeSignatureChanges"], nlohmann::json::parse(R"([
        {"Bar": 2, "Numerator": 3, "Denominator": 4}, {"Bar": 3, "Numerator": 4, "Denominator": 4}])"));
}

TEST(MidiImport, LeadingEmptyBarsAreLeftOutAndTheOffsetKeepsTheAudioInStep)
{
    auto result = MidiImport::Convert(RestsAndCountIn().Bytes(), {});
    ASSERT_TRUE(result.has_value()) << result.error();
    // One empty 4/4 bar at 100 BPM is 2.4 s. Note times still count from the start of the file, so
    // the first note has the same value as the offset.
    EXPECT_NEAR(result->Score["StartOffset"].get<double>(), 2.4, 1e-6);
    EXPECT_NEAR(result->Score["Notes"][0]["Time"].get<double>(), 2.4, 1e-6);
    // The left-out bar adds no rest to this count.
    EXPECT_EQ(result->Summary.Rests, 4);
}

TEST(MidiImport, Options)
{
    struct Case {
        const char* Name;
        DrumPiece Piece;
        MidiImport::Options Options;
        std::string Pitches;
        std::string Written; // empty: not checked
    };
    MidiImport::Options all;
    all.Keep = MidiImport::Parts::All;
    MidiImport::Options softAccent;
    // At 80 every stroke on a beat is accented, where the default accents only beat 4 of this
    // groove.
    softAccent.Accent = 80;
    MidiImport::Options hands;
    // Where hi-hat and snare fall together the snare's pitch is written: 13 on beat 2, and 12 for
    // the accented one on beat 4.
    hands.Map = {{42, 15}, {38, 13}};
    MidiImport::Options kickIn;
    // Mapping to 0 leaves a note out, so only the kicks on beats 1 and 3 and the snares on 2 and 4
    // remain.
    kickIn.Map = {{36, 38}, {42, 0}};
    MidiImport::Options straight;
    straight.Grid = BeatGrid::Kind::Sixteenth;
    // The swung stroke moves from tick 320 to 360, and 40 ticks at 100 BPM are 50 ms, above the
    // default limit of 40 ms.
    straight.MaxMoveMs = 60;
    const std::vector<Case> cases = {
        {"parts all", Groove(1), all, "39 38 38 38 39 38 39 38", ""},
        {"accent 80", Groove(1), softAccent, "39 38 39 38 39 38 39 38", ""},
        {"map hands", Groove(1), hands, "15 15 13 15 15 15 12 15", ""},
        {"map kick in, hi-hat out", Groove(1), kickIn, "39 38 39 39", "!480 480 !480 !480 |"},
        {"grid 16 on a swing", Groove(1, 2.0 / 3.0), straight, "38 38 38 38 38 38 39 38",
         "360 120 360 120 360 120 !360 120 |"},
    };
    for (const auto& c : cases) {
        auto result = MidiImport::Convert(c.Piece.Bytes(), c.Options);
        ASSERT_TRUE(result.has_value()) << c.Name << ": " << result.error();
        EXPECT_EQ(Pitches(result->Score), c.Pitches) << c.Name;
        if (!c.Written.empty()) {
            EXPECT_EQ(DrumText(Json2Notation::JsonToData(result->Score.dump())->noteList), c.Written) << c.Name;
        }
    }
}

TEST(MidiImport, RefusalsSayWhy)
{
    struct Case {
        const char* Name;
        std::vector<uint8_t> Bytes;
        MidiImport::Options Options;
        const char* Reason;
    };
    DrumPiece silent;
    DrumPiece melody = Groove(1);
    // Takes all 12 notes off MIDI channel 10, the drum channel.
    melody.Channel = 0;
    DrumPiece feet;
    // In General MIDI these are two bass drums and the pedal hi-hat, all played with the feet.
    feet.Hit(0, 36).Hit(1, 44).Hit(2, 35);
    DrumPiece loose;
    loose.Tempos = {{0, 60}};
    loose.Hit(0, 38).Hit(1.0625, 38); // 62.5 ms after the beat: half a 32nd, a third of a 16th triplet
    MidiImport::Options tiny;
    tiny.MaxBytes = 100;
    MidiImport::Options brief;
    brief.MaxSeconds = 1;
    MidiImport::Options eighthTriplets;
    eighthTriplets.Grid = BeatGrid::Kind::EighthTriplet;
    DrumPiece sixEight = Groove(1);
    // MIDI stores the denominator as a power of two, so 3 means 8. The beat is then an eighth of
    // 240 ticks, which steps of 160 do not divide.
    sixEight.Metres = {{0, {6, 3}}};
    DrumPiece spread; // two strokes two seconds apart at a microsecond a quarter: millions of bars
    spread.Division = 96;
    // At this tempo two million quarters last only two seconds, so a limit on playing time would
    // not catch the piece; the count of quarters has to.
    spread.Tempos = {{0, 60e6}};
    spread.Hit(0, 38).Hit(2'000'000, 38);
    auto cut = Groove(1).Bytes();
    // The track data now ends ten bytes before the length given in its header.
    cut.resize(cut.size() - 10);
    const std::vector<Case> cases = {
        {"no note", silent.Bytes(), {}, "no note in the file"},
        {"no drum channel", melody.Bytes(), {}, "no drum channel: none of the 12 notes is on MIDI channel 10"},
        {"feet only", feet.Bytes(), {}, "no hand-played drum note"},
        {"too large", Groove(4).Bytes(), tiny, "too large for a drum score"},
        {"too long", Groove(4).Bytes(), brief, "the drums last 9 s, longer than the limit of 1 s"},
        {"too free",
         loose.Bytes(),
         {},
         "moved: 1 of 2 onsets, the largest by 62.5 ms (bar 1, beat 2), more than the "
         "limit of 40.0 ms"},
        {"grid does not fit", sixEight.Bytes(), eighthTriplets, "the grid 8t does not divide the beat of 6/8"},
        {"corrupt", cut, {}, "truncated"},
        {"too many bars", spread.Bytes(), {}, "too long for a score: its strokes span 2000004 quarter notes"},
    };
    for (const auto& c : cases) {
        auto result = MidiImport::Convert(c.Bytes, c.Options);
        ASSERT_FALSE(result.has_value()) << c.Name;
        // Reason is only a part of the message, so the wording around it may change.
        EXPECT_NE(result.error().find(c.Reason), std::string::npos) << c.Name << ": " << result.error();
    }
}

} // namespace
} // namespace rp::test
