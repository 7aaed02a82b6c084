/*
 * Runs the built command line tool as a separate process and checks its score commands: convert,
 * encrypt, decrypt, from-midi and render. A test writes its input into a scratch folder, passes a
 * shell word list to Tool, and then examines the exit code, the two output streams and the files
 * written. Some tests chain commands, so that the file one writes is the input of the next.
 * Refusals are checked for a nonzero exit, and in several cases also for the message and for no
 * output file being left.
 */
#include "ShippedScoreKey.h"
#include "support/DrumFixtures.h"
#include "support/MidiWriter.h"
#include "score/FileUtil.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace rp::test {
namespace {

namespace fs = std::filesystem;

// Result of one run of the tool. The code starts at -1, so a run that was never filled in does not
// pass for a success.
struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

class ScoreToolTest : public ::testing::Test {
protected:
    void SetUp() override { UseShippedScoreKey(); }
    fs::path Write(const std::string& name, const std::string& text) { return mScratch.Write(name, text); }
    static std::string Read(const fs::path& path) { return ReadFile(path); }
    // `args` is a shell word list; paths go through Q.
    ToolRun Tool(const std::string& args)
    {
        // The shell splits `args` into words, while the tool's own path is quoted here. Errors are
        // kept apart from the output because convert prints JSON to stdout, which the tests parse
        // whole.
        const auto run =
            RunProgram("/bin/sh", {"-c", std::string("'") + RP_TOOL_PATH + "' " + args}, RunOptions::ErrorsApart());
        return {run.ExitCode, run.Output, run.Errors};
    }
    // Single quotes keep spaces and shell characters in a path literal; the path itself must not
    // contain a single quote.
    static std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

    ScratchDir mScratch{"rp-score-tool"};
    // Initialised from mScratch, so it must stay declared after it.
    const fs::path mDir = mScratch.Path();
};

TEST_F(ScoreToolTest, ConvertPrintsTheNoteData)
{
    // The durations add up to 2280 ticks, 360 more than a 4/4 bar of 1920. The last note starts at
    // 960 + 480 + 240 = 1680, so it has to be split at the bar line into 240 and 360.
    const auto in =
        Write("s.json", R"({"BPM": 120.7, "StartOffset": 0.5, "TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [{"Pitch": 38, "Duration": 960, "Time": 3.5}, {"Pitch": 12, "Duration": 480, "Time": 4.0},
                  {"Pitch": 15, "Duration": 240, "Time": 4.25}, {"Pitch": 37, "Duration": 600, "Time": 4.375}]})");
    const ToolRun r = Tool("score convert " + Q(in));
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(r.out);
    // The fraction is cut off, not rounded: 120.7 would round to 121.
    EXPECT_EQ(j["bpm"], 120);
    EXPECT_EQ(j["offset"], 0.5);
    EXPECT_EQ(j["numerator"], 4);
    EXPECT_EQ(j["denominator"], 4);
    // Four notes give six entries: three whole notes, the two halves of the split one and the bar
    // line between them, which is printed as null.
    ASSERT_EQ(j["notes"].size(), 6u);
    EXPECT_TRUE(j["notes"][4].is_null());
    const auto& tieStart = j["notes"][3];
    // Times count from the first note: 4.375 - 3.5 = 0.875. The StartOffset is not mixed into
    // them.
    EXPECT_EQ(tieStart, nlohmann::json::parse(R"({"id": 3, "isForce": false, "isRest": false, "length": 240,
        "direction": 0, "isRoll": true, "time": 0.875, "connectLine": 1, "connectLineType": 0, "setionPos": 1680})"));
    EXPECT_EQ(j["notes"][5]["length"], 360);
    // The 2 marks the end of the tie that the 1 in the piece before the bar line opened.
    EXPECT_EQ(j["notes"][5]["connectLine"], 2);
    EXPECT_EQ(j["notes"][5]["setionPos"], 0);
    EXPECT_EQ(j["notes"][1]["direction"], 1);
    EXPECT_EQ(j["notes"][1]["isForce"], true);
    // Floats in their shortest form.
    EXPECT_NE(r.out.find("\"time\": 0.75,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"offset\": 0.5,"), std::string::npos);
}

TEST_F(ScoreToolTest, ConvertRefusesWhatIsNoScore)
{
    // One text is no JSON at all, the other is valid JSON but an array where a score is an object.
    for (const char* text : {"not json", "[1, 2]"}) {
        const ToolRun r = Tool("score convert " + Q(Write("bad.json", text)));
        EXPECT_NE(r.code, 0) << text;
        EXPECT_NE(r.err.find("error:"), std::string::npos) << r.err;
    }
    const ToolRun missing = Tool("score convert " + Q(mDir / "nothing.json"));
    EXPECT_NE(missing.code, 0);
}

TEST_F(ScoreToolTest, EncryptThenDecryptBeside)
{
    const std::string plain = R"({"BPM": 100, "Notes": [{"Pitch": 38, "Duration": 480, "Time": 0}]})";
    const auto in = Write("plain.json", plain);
    const auto sealed = mDir / "song.json";
    ToolRun r = Tool("score encrypt " + Q(in) + " " + Q(sealed));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(FileUtil::IsBase64(Read(sealed)));
    bool ok = false;
    // Decrypting in the test process shows that the tool and FileUtil agree on key and format,
    // which a round trip through the tool alone would not.
    EXPECT_EQ(FileUtil::Decrypt(Read(sealed), ok), plain);

    r = Tool("score decrypt " + Q(sealed));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Read(mDir / "song_decode.json"), plain);
    EXPECT_NE(r.out.find("解码后的文件:"), std::string::npos);

    // The same content under a name with no extension, to see the suffix put at the very end.
    fs::copy_file(sealed, mDir / "song");
    r = Tool("score decrypt " + Q(mDir / "song"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Read(mDir / "song_decode"), plain);
}

TEST_F(ScoreToolTest, DecryptOfAPlainFileFailsWithTheBenchMessage)
{
    const auto in = Write("plain.json", "{\"BPM\": 100}");
    const ToolRun r = Tool("score decrypt " + Q(in));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("json 解密失败,请确认所选json是否为加密后文件!"), std::string::npos) << r.err;
    // The failed run must not leave a decoded file behind.
    EXPECT_FALSE(fs::exists(mDir / "plain_decode.json"));
}

TEST_F(ScoreToolTest, KeyOption)
{
    const auto in = Write("plain.json", "{}");
    // The option stands before the subcommand, and the decrypt below needs the same key to get the
    // text back.
    ASSERT_EQ(Tool("score --key 0123456789ABCDEF encrypt " + Q(in) + " " + Q(mDir / "k.json")).code, 0);
    EXPECT_NE(Read(mDir / "k.json"), "3srL3vtBV+I9fBaCIOk/fQ==");
    EXPECT_EQ(Tool("score --key 0123456789ABCDEF decrypt " + Q(mDir / "k.json")).code, 0);
    EXPECT_EQ(Read(mDir / "k_decode.json"), "{}");
    // A key of five characters is refused, where the sixteen above were accepted.
    EXPECT_NE(Tool("score --key short encrypt " + Q(in) + " " + Q(mDir / "x.json")).code, 0);
}

TEST_F(ScoreToolTest, FromMidi)
{
    MidiTrack t;
    // Times are deltas in ticks, with 192 to a quarter: the snare starts at 96 + 96 = 192, on the
    // second beat. The 2 is the power of two for the denominator, so the meter is 3/4.
    t.TimeSignature(0, 3, 2).Tempo(0, 750000).NoteOn(0, 36).NoteOff(96, 36).NoteOn(96, 38).NoteOff(192, 38).End();
    const auto bytes = MidiBytes(0, 192, {t});
    const auto mid = mDir / "in.mid";
    std::ofstream(mid, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    const auto map = Write("map.json", R"({"36": 14})");
    const ToolRun r = Tool("score from-midi " + Q(mid) + " " + Q(mDir / "out.json") + " --map " + Q(map));
    ASSERT_EQ(r.code, 0) << r.err;
    auto j = nlohmann::json::parse(Read(mDir / "out.json"));
    // 750000 microseconds a quarter gives 60000000 / 750000 = 80.
    EXPECT_EQ(j["BPM"], 80);
    EXPECT_EQ(j["TimeSignature"]["Numerator"], 3);
    // The mapped kick lasts to the snare, the snare (velocity 100: accented) fills its beat and
    // the empty third beat is a rest.
    ASSERT_EQ(j["Notes"].size(), 3u);
    EXPECT_EQ(j["Notes"][0]["Pitch"], 14);
    EXPECT_EQ(j["Notes"][0]["Duration"], 480);
    EXPECT_EQ(j["Notes"][1]["Pitch"], 39);
    EXPECT_EQ(j["Notes"][1]["Duration"], 480);
    // One quarter at 80 bpm lasts 60 / 80 = 0.75 s.
    EXPECT_DOUBLE_EQ(j["Notes"][1]["Time"].get<double>(), 0.75);
    EXPECT_EQ(j["Notes"][2]["Pitch"], 0);
    EXPECT_NE(r.err.find("strokes: 2 (2 accented)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("moved: 0 of 2 onsets"), std::string::npos) << r.err;

    // Options reach the import: without the map the kick is left out, --parts all keeps it,
    // --accent above 100 takes the accent off.
    ASSERT_EQ(Tool("score from-midi " + Q(mid) + " " + Q(mDir / "all.json") + " --parts all --accent 101").code, 0);
    auto all = nlohmann::json::parse(Read(mDir / "all.json"));
    // Both strokes have velocity 100, below the threshold of 101, so the snare that was 39 above
    // is now a plain 38.
    EXPECT_EQ(all["Notes"][0]["Pitch"], 38);
    EXPECT_EQ(all["Notes"][1]["Pitch"], 38);

    // A refusal names the reason and leaves the file there as it was.
    const ToolRun feet = Tool("score from-midi " + Q(mid) + " " + Q(mDir / "all.json") + " --map " +
                              Q(Write("none.json", R"({"38": 0})")));
    // Mapping the snare to 0 drops it and the kick is left out by default, so no stroke remains to
    // write.
    EXPECT_NE(feet.code, 0);
    EXPECT_NE(feet.err.find("no hand-played drum note"), std::string::npos) << feet.err;
    EXPECT_EQ(nlohmann::json::parse(Read(mDir / "all.json")), all);
    EXPECT_NE(Tool("score from-midi " + Q(mid) + " " + Q(mDir / "x.json") + " --grid 12").code, 0);
    EXPECT_FALSE(fs::exists(mDir / "x.json"));

    // The same file without its last 6 bytes, so the track ends before the length its header
    // gives.
    std::ofstream(mDir / "cut.mid", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() - 6));
    const ToolRun bad = Tool("score from-midi " + Q(mDir / "cut.mid") + " " + Q(mDir / "cut.json"));
    EXPECT_NE(bad.code, 0);
    EXPECT_NE(bad.err.find("truncated"), std::string::npos) << bad.err;
    EXPECT_FALSE(fs::exists(mDir / "cut.json"));
}

TEST_F(ScoreToolTest, RenderDrawsSystemsOfBars)
{
    // Eight bars of eighths, ties, triplets, rests and accents: several systems at 1000 pixels.
    std::string notes;
    for (int bar = 0; bar < 8; ++bar) {
        // One full bar: 2 * 240 + 3 * 160 + 2 * 480 = 1920 ticks. The times can all be 0 because
        // the page is laid out from the durations.
        const char* one = R"({"Pitch": 13, "Duration": 240, "Time": 0}, {"Pitch": 15, "Duration": 240, "Time": 0},
            {"Pitch": 39, "Duration": 160, "Time": 0}, {"Pitch": 38, "Duration": 160, "Time": 0},
            {"Pitch": 38, "Duration": 160, "Time": 0}, {"Pitch": 0, "Duration": 480, "Time": 0},
            {"Pitch": 38, "Duration": 480, "Time": 0})";
        notes += (bar ? "," : "") + std::string(one);
    }
    const auto in = Write(
        "sheet.json", R"({"BPM": 100, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [)" + notes + "]}");
    const auto png = mDir / "sheet.png";
    const std::string content = std::string(RP_TEST_DATA) + "/../../content";
    const ToolRun r = Tool("score render " + Q(in) + " " + Q(png) + " --width 1000 --data " + Q(content));
    ASSERT_EQ(r.code, 0) << r.err;
    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // Converted to a fixed format so that the shifts below find red, green and blue whatever the
    // PNG was loaded as. The conversion makes a new surface, so the loaded one is freed
    // separately.
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->w, 1000);
    // A bar is 512 pixels at the default scale, so one system holds one bar: eight systems.
    EXPECT_EQ(image->h, 80 + 8 * 180);
    // Count bright (glyph) pixels per system band: every system has notes drawn in it.
    const auto* pixels = static_cast<const uint32_t*>(image->pixels);
    for (int row = 0; row < 8; ++row) {
        int bright = 0;
        // The bands start below a top margin of 40: the first covers rows 40 to 219, the last 1300
        // to 1479, which leaves 40 rows at the bottom of 1520.
        for (int y = 40 + row * 180; y < 40 + (row + 1) * 180; ++y)
            for (int x = 0; x < image->w; ++x) {
                // The pitch is in bytes and may include padding, so it is divided by the 4 bytes
                // of a pixel instead of using the width.
                const uint32_t p = pixels[y * (image->pitch / 4) + x];
                // All three channels must be above 200, so only near-white pixels count and
                // strongly colored ones do not.
                if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 200 && (p & 0xff) > 200) ++bright;
            }
        EXPECT_GT(bright, 800) << "system " << row;
    }
    // The margins stay paper.
    for (int y = image->h - 30; y < image->h; ++y)
        for (int x = 0; x < image->w; x += 7) ASSERT_EQ(pixels[y * (image->pitch / 4) + x], pixels[0]) << x << "," << y;
    SDL_FreeSurface(image);
}

// Each drum fixture goes through the tool as an author would take it: from-midi, then render.
// RP_MIDI_PAGES=DIR keeps the files and pages there to look at.
TEST_F(ScoreToolTest, DrumFixturesBecomePages)
{
    // Unset, everything goes to the scratch folder.
    const char* keep = std::getenv("RP_MIDI_PAGES");
    const fs::path dir = keep ? fs::path(keep) : mDir;
    fs::create_directories(dir);
    const std::string content = std::string(RP_TEST_DATA) + "/../../content";
    for (const auto& [name, piece] : NamedFixtures()) {
        const auto bytes = piece.Bytes();
        const fs::path mid = dir / (name + ".mid");
        std::ofstream(mid, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const fs::path json = dir / (name + ".json");
        const ToolRun conv = Tool("score from-midi " + Q(mid) + " " + Q(json));
        ASSERT_EQ(conv.code, 0) << name << ": " << conv.err;
        // Convert is run on the imported file to get at the pieces the notes are split into, since
        // from-midi writes only whole notes.
        const ToolRun printed = Tool("score convert " + Q(json));
        ASSERT_EQ(printed.code, 0) << name << ": " << printed.err;
        for (const auto& piece : nlohmann::json::parse(printed.out)["notes"])
            if (!piece.is_null()) {
                // Bar lines are null and skipped above; a length of 0 stands for a piece that
                // could not be given a note value.
                EXPECT_NE(piece["length"].get<int>(), 0) << name << ": an error piece";
            }
        const fs::path png = dir / (name + ".png");
        const ToolRun drawn = Tool("score render " + Q(json) + " " + Q(png) + " --width 1200 --data " + Q(content));
        ASSERT_EQ(drawn.code, 0) << name << ": " << drawn.err;
        SDL_Surface* image = IMG_Load(png.string().c_str());
        ASSERT_NE(image, nullptr) << IMG_GetError();
        EXPECT_EQ(image->w, 1200);
        // The page must have room for at least one system: 80 for the margins and 180 for the
        // system.
        EXPECT_GE(image->h, 80 + 180) << name;
        SDL_FreeSurface(image);
    }
}

TEST_F(ScoreToolTest, RenderWithoutTemplatesFails)
{
    const auto in =
        Write("s.json", R"({"BPM": 100, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": []})");
    // The scratch folder exists but holds no templates, so the run fails on those and not on the
    // score, which is valid though empty.
    const ToolRun r = Tool("score render " + Q(in) + " " + Q(mDir / "x.png") + " --data " + Q(mDir));
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.err.find("note templates"), std::string::npos) << r.err;
}

} // namespace
} // namespace rp::test
