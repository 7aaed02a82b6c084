/*
 * Checks how score JSON becomes a list of notation pieces. Notes get their flags from the pitch
 * and their time relative to the first note, and their durations are cut into bars. TryJsonToData
 * gives a reason on failure, while JsonToData turns the same failure into an empty score. The
 * larger tests work by comparison: the two parsers against each other, and the one-pass reader
 * against the library's own document over thousands of damaged texts.
 */
#include "ScoreText.h"
#include "score/DurationCoculation.h"
#include "score/Json2Notation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace rp::test {
namespace {

TEST(Json2Notation, ReadsHeaderAndTimesRelativeToFirstNote)
{
    auto data = Json2Notation::JsonToData(R"({"BPM": 120.7, "StartOffset": 1.5,
        "TimeSignature": {"Numerator": 3, "Denominator": 4},
        "Notes": [{"Pitch": 38, "Duration": 480, "Time": 3.5},
                  {"Pitch": 38, "Duration": 480, "Time": 4.0},
                  {"Pitch": 38, "Duration": 480, "Time": 4.25}]})");
    // BPM loses its fraction, 120.7 becoming 120, while the offset keeps its own.
    EXPECT_EQ(data->bpm, 120.0f);
    EXPECT_EQ(data->offset, 1.5f);
    EXPECT_EQ(data->numerator, 3);
    EXPECT_EQ(data->denominator, 4);
    EXPECT_EQ(ScoreText(data->noteList), "480@0 480@480 480@960 |");
    // The first note's 3.5 is taken off each time, so 4.25 becomes 0.75.
    EXPECT_EQ(data->noteList[0]->time, 0.0f);
    EXPECT_EQ(data->noteList[1]->time, 0.5f);
    EXPECT_EQ(data->noteList[2]->time, 0.75f);
}

// A rest still sets the zero point, so the note after it is at 2.5 - 2 = 0.5.
TEST(Json2Notation, FirstElementIsTheReferenceEvenWhenARest)
{
    auto data = Json2Notation::JsonToData(R"({"TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [{"Pitch": 0, "Duration": 480, "Time": 2}, {"Pitch": 38, "Duration": 480, "Time": 2.5}]})");
    ASSERT_EQ(data->noteList.size(), 2u);
    EXPECT_TRUE(data->noteList[0]->isRest);
    EXPECT_EQ(data->noteList[1]->time, 0.5f);
}

struct PitchCase {
    int pitch;
    bool isForce;
    NoteDirection direction;
    bool isRoll;
    bool isRest;
};

// 12 to 15 set a direction, and the even ones of these are forced; 39 and 50 are forced without a
// direction, 37 is a roll and 38 a plain stroke. The other numbers tried here, a negative one
// included, give a rest rather than an error.
TEST(Json2Notation, PitchTable)
{
    const PitchCase table[] = {
        {12, true, NoteDirection::Left, false, false},  {13, false, NoteDirection::Left, false, false},
        {14, true, NoteDirection::Right, false, false}, {15, false, NoteDirection::Right, false, false},
        {37, false, NoteDirection::None, true, false},  {38, false, NoteDirection::None, false, false},
        {39, true, NoteDirection::None, false, false},  {50, true, NoteDirection::None, false, false},
        {0, false, NoteDirection::None, false, true},   {42, false, NoteDirection::None, false, true},
        {-1, false, NoteDirection::None, false, true},
    };
    for (const auto& c : table) {
        auto data =
            Json2Notation::JsonToData(R"({"TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [{"Pitch": )" +
                                      std::to_string(c.pitch) + R"(, "Duration": 480, "Time": 0}]})");
        ASSERT_EQ(data->noteList.size(), 1u) << c.pitch;
        const NoteItem& n = *data->noteList[0];
        EXPECT_EQ(n.isForce, c.isForce) << c.pitch;
        EXPECT_EQ(n.direction, c.direction) << c.pitch;
        EXPECT_EQ(n.isRoll, c.isRoll) << c.pitch;
        EXPECT_EQ(n.isRest, c.isRest) << c.pitch;
        EXPECT_EQ(n.length, LengthType::_4L) << c.pitch;
    }
}

TEST(Json2Notation, NumbersAsStringsAndMissingKeys)
{
    auto data = Json2Notation::JsonToData(R"({"BPM": "90.9", "StartOffset": "0.25",
        "TimeSignature": {"Numerator": "4", "Denominator": "4"},
        "Notes": [{"Pitch": "14", "Duration": "240", "Time": "1.5"}, {"Duration": 240}, {"Pitch": 38, "Time": 2}]})");
    EXPECT_EQ(data->bpm, 90.0f);
    EXPECT_EQ(data->offset, 0.25f);
    // A note without "Duration" is 0 ticks: an error piece that charges nothing.
    EXPECT_EQ(ScoreText(data->noteList), "240@0 240r@240 0@480");
    EXPECT_TRUE(data->noteList[0]->isForce);
    EXPECT_EQ(data->noteList[0]->direction, NoteDirection::Right);
    // The second note has neither "Pitch" nor "Time", so both read as 0. Pitch 0 makes it a rest,
    // and 0 - 1.5 gives -1.5, because a time before the first note is not clamped.
    EXPECT_EQ(data->noteList[1]->time, -1.5f);
    EXPECT_EQ(data->noteList[2]->time, 0.5f);
}

TEST(Json2Notation, MissingEverythingIsAnEmptyScore)
{
    auto data = Json2Notation::JsonToData("{}");
    EXPECT_TRUE(data->noteList.empty());
    EXPECT_EQ(data->bpm, 0.0f);
    EXPECT_EQ(data->numerator, 0);
}

TEST(Json2Notation, NoTimeSignatureFailsEveryNote)
{
    auto data =
        Json2Notation::JsonToData(R"({"Notes": [{"Pitch": 38, "Duration": 480}, {"Pitch": 38, "Duration": 480}]})");
    // Without a signature the bar length is 0, so no note fits: each becomes an error piece placed
    // after its full 480 ticks, followed by a bar line.
    EXPECT_EQ(ScoreText(data->noteList), "0@480 | 0@480 |");
}

TEST(Json2Notation, BadTextGivesAnEmptyScoreAndAReason)
{
    // Valid JSON that is not an object, such as 42 or null, fails just like broken text.
    // JsonToData still returns a score object, so a caller that needs to tell a failure from an
    // empty score has to use TryJsonToData.
    for (const char* text : {"", "not json", "[1, 2]", "42", "\"text\"", "{\"Notes\": ", "null"}) {
        auto data = Json2Notation::JsonToData(text);
        ASSERT_NE(data, nullptr) << text;
        EXPECT_TRUE(data->noteList.empty()) << text;
        EXPECT_FALSE(Json2Notation::TryJsonToData(text).has_value()) << text;
    }
}

// The benchmark compares the two readers; they must read every text alike.
TEST(Json2Notation, BothReadersReadAlike)
{
    using Parser = Json2Notation::ScoreParser;
    for (const char* text :
         {R"({"BPM": "90", "TimeSignature": {"Numerator": 3, "Denominator": 4},
                                "Notes": [{"Pitch": 38, "Duration": 480, "Time": 1.5}, {"Pitch": 0, "Duration": 240,
                                "Time": 2}], "Extra": ["\u4e2d", {"x": null}]})",
          "\xEF\xBB\xBF{\"Notes\": []}", "{\"Notes\": [1,]}", "{\"a\": \"\xC3\"}", "[1, 2]", "", "{} x"}) {
        const auto scan = Json2Notation::TryJsonToData(text, Parser::Scan);
        const auto sax = Json2Notation::TryJsonToData(text, Parser::NlohmannSax);
        // Only success or failure has to agree here; the wording of the errors is not compared. A
        // text that both refuse has no score to look at, hence the skip below.
        ASSERT_EQ(scan.has_value(), sax.has_value()) << text;
        if (!scan) continue;
        EXPECT_EQ((*scan)->bpm, (*sax)->bpm) << text;
        EXPECT_EQ(ScoreText((*scan)->noteList), ScoreText((*sax)->noteList)) << text;
    }
}

TEST(Json2Notation, WrongTypesReadAsZero)
{
    auto data = Json2Notation::JsonToData(R"({"BPM": [1], "TimeSignature": 5, "Notes": {"a": 1}})");
    EXPECT_EQ(data->bpm, 0.0f);
    EXPECT_TRUE(data->noteList.empty());
    auto list = Json2Notation::JsonToData(R"({"TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [5, null, {"Pitch": true, "Duration": "abc", "Time": {}}]})");
    // Elements that are not objects are not skipped. Each of the three gives a note with pitch 0
    // and duration 0, which comes out as a rest of no length that leaves the position at 0.
    EXPECT_EQ(ScoreText(list->noteList), "0r@0 0r@0 0r@0");
}

// 2000000000 ticks at 1920 to the bar are over a million bars from a single short note entry, so
// the size of the text says nothing about the size of the result.
TEST(Json2Notation, RunawayScoreIsRefusedBeforeConverting)
{
    const char* text = R"({"TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [{"Pitch": 38, "Duration": 2000000000, "Time": 0}]})";
    auto result = Json2Notation::TryJsonToData(text);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("too long"), std::string::npos);
    EXPECT_TRUE(Json2Notation::JsonToData(text)->noteList.empty());
}

TEST(Json2Notation, MillionsOfTinyValuesAreRefusedBeforeTheDocumentIsBuilt)
{
    // Values outside the notes are ignored by the reader, so before the count they were read
    // into a document many times the text's size and then passed as an empty score.
    std::string text = R"({"TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [], "Padding": [)";
    // One "0" and 8,000,000 times ",0" make 16,000,001 characters and the closing brackets add 2,
    // so the string never has to grow while it is filled.
    text.reserve(text.size() + 16'000'010);
    for (int i = 0; i < 8'000'001; ++i) text += i ? ",0" : "0";
    text += "]}";
    auto result = Json2Notation::TryJsonToData(text);
    ASSERT_FALSE(result.has_value());
    EXPECT_NE(result.error().find("score too long"), std::string::npos) << result.error();
}

TEST(Json2Notation, LongButRealisticScoreConverts)
{
    std::string text = R"({"BPM": 120, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [)";
    for (int i = 0; i < 10000; ++i)
        text +=
            (i ? "," : "") + std::string(R"({"Pitch": 38, "Duration": 240, "Time": )") + std::to_string(i * 0.25) + "}";
    text += "]}";
    auto data = Json2Notation::JsonToData(text);
    // Eight notes of 240 ticks fill a bar of 1920, so every eighth note adds a null entry: 10000 +
    // 1250 = 11250. The limits on long scores must leave this size alone.
    EXPECT_EQ(data->noteList.size(), 10000u + 10000u / 8u);
}

// A value in each lenient form, read as a whole number ("BPM") and as a number ("StartOffset",
// and a note's "Time" after a first note at 0).
TEST(Json2Notation, EveryNumberFormReadsByTheLenientRules)
{
    // 2147483648 does not fit an int, so the minimum can't be written as a plain negative int
    // literal and is built by subtraction.
    constexpr int32_t kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case {
        const char* Text;
        // The value as a whole number: the fraction is dropped toward zero, so -7.5 gives -7, and
        // a value beyond the int32 range stops at the nearer end.
        int32_t Int;
        // The value with its fraction and without the int32 limits; the checks below round it to
        // float before comparing.
        double Number;
    } cases[] = {
        {"120", 120, 120},
        {"120.9", 120, 120.9},
        {"-120.9", -120, -120.9},
        {"1e2", 100, 100},
        {"-0", 0, 0},
        {"2147483648", kMax, 2147483648.0},
        {"-2147483649", kMin, -2147483649.0},
        {"18446744073709551615", kMax, 18446744073709551615.0},
        {"99999999999999999999", kMax, 1e20},
        {"-99999999999999999999", kMin, -1e20},
        {"3000000000.7", kMax, 3000000000.7},
        {"-2147483648.5", kMin, -2147483648.5},
        {"1e-400", 0, 0},
        {R"("90.9")", 90, 90.9},
        {"\" 90.5\\t\"", 90, 90.5},
        {R"("+5")", 5, 5},
        {R"("-7.5")", -7, -7.5},
        {R"("\u0035")", 5, 5},
        {R"("1e3")", 1000, 1000},
        {R"("5x")", 0, 0},
        {R"("")", 0, 0},
        {R"("0x10")", 0, 0},
        {R"("1e999")", 0, 0},
        {R"("inf")", 0, 0},
        {R"("nan")", 0, 0},
        {R"("3000000000")", kMax, 3000000000.0},
        {"true", 0, 0},
        {"false", 0, 0},
        {"null", 0, 0},
        {"[1]", 0, 0},
        {R"({"BPM": 5})", 0, 0},
    };
    // A string counts only if all of it is a finite decimal number, with blanks allowed around it:
    // 90.5 between a space and a tab is read, but "5x", "0x10", "inf" and "1e999" give 0. The
    // nested object with its own "BPM" must also give 0, not 5.
    for (const auto& c : cases) {
        const std::string v = c.Text;
        // The value goes in at three places. The first note's time is 0, so the second note's time
        // comes out unshifted and can be compared directly.
        const std::string text =
            R"({"BPM": )" + v + R"(, "StartOffset": )" + v +
            R"(, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [{"Pitch": 38, "Duration": 480, "Time": 0}, {"Pitch": 38, "Duration": 480, "Time": )" +
            v + "}]}";
        const auto data = Json2Notation::TryJsonToData(text);
        ASSERT_TRUE(data) << text << ": " << data.error();
        // The expected value is rounded to float as well: 2147483647 has no exact float and
        // becomes 2147483648.
        EXPECT_EQ((*data)->bpm, float(c.Int)) << v;
        EXPECT_EQ((*data)->offset, float(c.Number)) << v;
        ASSERT_EQ((*data)->noteList.size(), 2u) << v;
        EXPECT_EQ((*data)->noteList[1]->time, float(c.Number)) << v;
    }
}

// Everything a conversion gives, for comparing two of them.
std::string Everything(const tl::expected<std::shared_ptr<NoteData>, std::string>& r)
{
    if (!r) return "error: " + r.error();
    const NoteData& d = **r;
    char head[128];
    // %a writes a floating-point value exactly, in hexadecimal, so values that differ only in
    // their last bit, or 0 and -0, give different text.
    std::snprintf(head, sizeof head, "%a %a %d/%d:", double(d.bpm), double(d.offset), d.numerator, d.denominator);
    std::string out = head;
    for (const auto& n : d.noteList) {
        // A null entry is a bar line and has no fields to print.
        if (!n) {
            out += " |";
            continue;
        }
        char note[160];
        std::snprintf(note, sizeof note, " %d:%s%s%s%d@%a", n->id, n->isForce ? "F" : "", n->isRest ? "r" : "",
                      n->isRoll ? "R" : "", int(n->direction), double(n->time));
        out += note + PieceText(*n);
    }
    return out;
}

// Scores that stretch the reader: keys repeated (the last one counts), escapes, a byte order mark,
// nested values where numbers belong, numbers of every shape, other keys and deep nesting.
const char* kOddScores[] = {
    R"({"BPM": 90, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [{"Pitch": 38, "Duration": 480, "Time": 0.5}]})",
    R"({"BPM": 90, "BPM": "120", "TimeSignature": {"Numerator": 3}, "TimeSignature": {"Numerator": 4, "Denominator": 4, "Numerator": 2},
        "Notes": [{"Pitch": 1}], "Notes": [{"Pitch": 38, "Duration": 480, "Pitch": 13, "Time": 1e0}, {"Duration": 240, "Time": "2.5"}]})",
    "\xEF\xBB\xBF"
    R"({"StartOffset": "\u0031.5", "BPM": 6.0e1, "TimeSignature": {"Numerator": "4", "Denominator": 4},
        "Notes": [{"Pitch": "3\u0038", "Duration": "480", "Time": "\t1 "}, {"Pitch": {"x": [1, {"Pitch": 2}]}, "Duration": [480], "Time": null},
                  [1, 2], 5, "note", {"Pitch": 12, "Duration": 240, "Time": -0, "Extra": {"Notes": [1]}}]})",
    R"({"Notes": [{"Pitch": 38, "Duration": 99999999999999999999, "Time": 1e-400}, {"Pitch": -38, "Duration": -480, "Time": 123456789012345678901234567890}],
        "TimeSignature": {"Numerator": 4, "Denominator": 4}, "BPM": true, "StartOffset": [0.5], "\u00e9t\u00e9": "\ud83e\udd41 鼓"})",
    R"({"TimeSignature": 4, "Notes": {"Pitch": 38}, "BPM": {"BPM": 120}})",
    R"({"TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [{"Pitch": 38, "Duration": 480}], "TimeSignature": {"Numerator": 3}})",
    R"({"TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [{"Pitch": 38, "Duration": 480}], "Notes": 7, "BPM": 60, "BPM": null})",
    R"({"\u0042PM": 100, "TimeSignature": {"Num\u0065rator": 4, "Denominator": 4}, "N\u006ftes": [{"Pitch": 38, "Dur\u0061tion": 480, "Tim\u0065": 0},
        {"Pitch": 13, "Duration": 240, "Time\u0000": 5, "Tim": 6, "Times": 7, "time": 8, "Time": 1.5, "P\u0069tch": 15}], "BPMs": 1, "bpm": 2, "StartOffsets": 3, "StartOffset\/": 4})",
    R"({"Deep": [[[[[[{"Notes": [{"Pitch": 38}]}]]]]]], "TimeSignature": {"Numerator": 6, "Denominator": 8},
        "Notes": [{"Pitch": 50, "Duration": 360, "Time": 0.25, "Time": 0.75}, {"Pitch": 39, "Duration": 120, "Time": 1E+0}], "Notes2": []})",
};

// The score is read in one pass without its document: whatever the text, it must come out exactly as
// the document would give it. The document written out plainly (one value per key, no escapes)
// is the reference, and the library decides what is JSON at all.
TEST(Json2Notation, ReadingInOnePassMatchesTheDocument)
{
    int compared = 0;
    for (const char* text : kOddScores) {
        // parse throws on bad JSON, which would fail the test, so a score added to the list has to
        // be valid JSON.
        auto doc = nlohmann::json::parse(text);
        ASSERT_TRUE(doc.is_object()) << text;
        const auto direct = Json2Notation::TryJsonToData(text);
        // The library keeps the last value of a repeated key and dumps keys in sorted order, which
        // puts "Notes" before "TimeSignature". Equal results therefore also show that the order of
        // the keys in the text doesn't matter.
        EXPECT_EQ(Everything(direct), Everything(Json2Notation::TryJsonToData(doc.dump()))) << text;
        ++compared;
    }
    // Every cut and every one-byte change of a small score: refused as "not JSON" exactly when the
    // library refuses it, and otherwise the same as its document.
    const std::string base =
        std::string("\xEF\xBB\xBF") +
        R"({"BPM": 9e1, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [{"Pitch": "3\u0038", "Duration": 480, "Time": -0.5}, )"
        R"({"Pitch": 13, "Duration": 240, "Time": 1}, [true, false, null], "é"], "Notes2": {"a": "\n"}})";
    // Brackets, separators and number characters change the structure. A raw 0x01 is not allowed
    // inside a JSON string but 0x7f is, 0xc0 and 0xff can't occur in UTF-8, and 0xc3, 0xed and
    // 0xf4 start characters that need more bytes after them.
    const char replacements[] = {'}', ']',    ',',    ':',    '"',    '\\',   'x',    '0',    '-', '.', 'e',
                                 ' ', '\x01', '\x7f', '\xff', '\xc0', '\xc3', '\xed', '\xf4', '{', '['};
    std::vector<std::string> texts;
    // The bound is inclusive, so the cuts run from the empty text to the whole, undamaged score.
    for (size_t cut = 0; cut <= base.size(); ++cut) texts.push_back(base.substr(0, cut));
    for (size_t i = 0; i < base.size(); ++i)
        for (char r : replacements) {
            std::string t = base;
            t[i] = r;
            texts.push_back(t);
        }
    for (const auto& t : texts) {
        const auto direct = Json2Notation::TryJsonToData(t);
        // accept returns false on bad text where parse would throw, so it has to come first.
        if (!nlohmann::json::accept(t)) {
            ASSERT_FALSE(direct) << "accepted: " << t;
            EXPECT_EQ(direct.error(), "score is not JSON") << t;
            continue;
        }
        auto doc = nlohmann::json::parse(t);
        // Valid JSON of another type has its own error text, so a caller can tell it from text
        // that is no JSON at all.
        if (!doc.is_object()) {
            ASSERT_FALSE(direct) << t;
            EXPECT_EQ(direct.error(), "score is not a JSON object") << t;
            continue;
        }
        EXPECT_EQ(Everything(direct), Everything(Json2Notation::TryJsonToData(doc.dump()))) << t;
        ++compared;
    }
    // Keeps the test from passing with little to show: if nearly all the changed texts were
    // refused, few scores would have been compared.
    EXPECT_GT(compared, 100);
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// Bars count from 1. The changes are listed out of order, one has a number given as a string and
// one an unknown key, and none of that may affect the result.
TEST(Json2Notation, LaterBarsTakeTheirOwnSignature)
{
    // 4/4, a bar of 3/4 from bar 2, 4/4 again from bar 3; a note tied over the 3/4 bar's end.
    auto data = Json2Notation::JsonToData(R"({"TimeSignature": {"Numerator": 4, "Denominator": 4},
        "TimeSignatureChanges": [{"Bar": 3, "Numerator": "4", "Denominator": 4}, {"Bar": 2, "Numerator": 3,
            "Denominator": 4, "Note": "ignored"}],
        "Notes": [{"Pitch": 38, "Duration": 1920}, {"Pitch": 38, "Duration": 960},
                  {"Pitch": 38, "Duration": 960}, {"Pitch": 0, "Duration": 1440}]})");
    // Bar 1 takes 1920. Bar 2 holds 3 * 1920 / 4 = 1440, so after the first 960 the next one is
    // cut into 480 and, past the bar line, another 480. Bar 3 holds 1920 again: the rest starts at
    // 480, and its 1440 is written as 960 and 480 because rests are not dotted.
    EXPECT_EQ(ScoreText(data->noteList), "1920@0 | 960@0 480(@960 | 480)@0 960r@480 480r@1440 |");
    // The score's own numerator stays that of the opening signature, whatever the later bars use.
    EXPECT_EQ(data->numerator, 4);

    // Without the changes every bar is 4/4, as a reader that does not know them sees it.
    auto plain = Json2Notation::JsonToData(R"({"TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [{"Pitch": 38, "Duration": 1920}, {"Pitch": 38, "Duration": 1440}]})");
    // Bar 2 now holds 1920, so the 1440 fits in one piece and 480 ticks stay open, with no bar
    // line at the end.
    EXPECT_EQ(ScoreText(plain->noteList), "1920@0 | 1440@0");

    // A change for the first bar is the signature from the start.
    DurationCoculation cutter(4, 4);
    // Called before the first push, this resizes the bar that is already open, from 1920 to 6 *
    // 1920 / 8 = 1440.
    cutter.ChangeSignatureAt(1, 6, 8);
    EXPECT_EQ(cutter.SetionLength(), 1440);
}

} // namespace
} // namespace rp::test
