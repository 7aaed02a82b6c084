#include "midi/BeatGrid.h"
#include "midi/MetreMap.h"
#include "midi/StrokeLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rp::test {
namespace {

std::string Snaps(const BeatGrid::Choice& c)
{
    std::string out = BeatGrid::Name(c.Grid);
    for (int32_t s : c.Snapped) out += " " + std::to_string(s);
    return out;
}

TEST(BeatGrid, EachBeatTakesTheGridThatMovesItsOnsetsLeast)
{
    struct Case {
        std::vector<double> Offsets;
        int32_t Beat;
        const char* Expected;
    };
    const std::vector<Case> cases = {
        {{0, 240}, 480, "16 0 240"},
        {{0, 120, 240, 360}, 480, "16 0 120 240 360"},
        {{3, 130, 229, 371}, 480, "16 0 120 240 360"}, // humanised 16ths
        {{95}, 480, "16 120"},                         // a 16th 25 ticks early stays a 16th
        {{0, 140}, 480, "16 0 120"},                   // a light swing is still straight
        {{0, 150}, 480, "8t 0 160"},                   // a heavier one is a triplet
        {{0, 320}, 480, "8t 0 320"},                   // swung 8ths
        {{0, 160, 320}, 480, "8t 0 160 320"},          // 8th triplets, not 16th triplets
        {{0, 80, 160, 240, 320, 400}, 480, "16t 0 80 160 240 320 400"},
        {{0, 60, 120, 180}, 480, "32 0 60 120 180"},
        {{470}, 480, "16 480"},              // late onto the next beat
        {{0, 80, 160}, 240, "16t 0 80 160"}, // an eighth beat has 16th triplets
        {{0, 160}, 240, "16t 0 160"},        // swung 16ths of 6/8
    };
    for (const auto& c : cases) {
        std::string offsets;
        for (double o : c.Offsets) offsets += std::to_string(int(o)) + " ";
        EXPECT_EQ(Snaps(BeatGrid::Choose(c.Offsets, c.Beat)), c.Expected) << offsets;
    }
    EXPECT_EQ(Snaps(BeatGrid::Choose({0, 320}, 480, BeatGrid::Kind::Sixteenth)), "16 0 360");
    EXPECT_EQ(Snaps(BeatGrid::Choose({0, 240}, 480, BeatGrid::Kind::EighthTriplet)), "8t 0 320");
    EXPECT_EQ(BeatGrid::Parse("16t"), BeatGrid::Kind::SixteenthTriplet);
    EXPECT_EQ(BeatGrid::Parse("12"), std::nullopt);
}

TEST(MetreMap, ChangesStartAtBarLines)
{
    auto map = MetreMap::Build({{0, {4, 4}}, {1920, {3, 4}}, {3400, {6, 8}}, {5000, {2, 2}}});
    ASSERT_TRUE(map.has_value()) << map.error();
    struct Case {
        int64_t Tick;
        int64_t Bar, BarStart;
        int32_t InBar, Length;
    };
    // 3400 is 40 ticks before the 3/4 bar ends at 3360 + 1440: the 6/8 starts at 4800; a 32nd
    // early (5000 vs the 6/8 bar line at 6240) is not, so 2/2 starts at 6240, written as 4/4.
    const std::vector<Case> cases = {
        {0, 0, 0, 0, 480},       {1919, 0, 0, 3, 480},    {1920, 1, 1920, 0, 480},
        {3360, 2, 3360, 0, 480}, {4799, 2, 3360, 2, 480}, {4800, 3, 4800, 0, 240},
        {6239, 3, 4800, 5, 240}, {6240, 4, 6240, 0, 480}, {8160, 5, 8160, 0, 480},
    };
    for (const auto& c : cases) {
        const auto beat = map->BeatAt(c.Tick);
        EXPECT_EQ(beat.Bar, c.Bar) << c.Tick;
        EXPECT_EQ(beat.BarStart, c.BarStart) << c.Tick;
        EXPECT_EQ(beat.InBar, c.InBar) << c.Tick;
        EXPECT_EQ(beat.Length, c.Length) << c.Tick;
    }
    EXPECT_EQ(map->Segments().back().Metre, (MetreMap::Signature{4, 4}));
    EXPECT_EQ(map->BeatAt(4800 + 240 * 5).Index, 4 + 3 + 3 + 5);

    auto snapped = MetreMap::Build({{1900, {3, 4}}}); // 20 ticks early: on the bar line
    ASSERT_TRUE(snapped.has_value());
    EXPECT_EQ(snapped->BeatAt(1920).BarTicks, 1440);
    EXPECT_FALSE(MetreMap::Build({{0, {4, 64}}}).has_value());
}

std::string Laid(const std::vector<StrokeLayout::Stroke>& strokes, const std::map<int64_t, int32_t>& triplets = {},
                 std::vector<std::pair<int64_t, MetreMap::Signature>> metre = {})
{
    auto map = MetreMap::Build(metre);
    std::string out;
    for (const auto& e : StrokeLayout::Lay(strokes, *map, triplets)) {
        if (!out.empty()) out += " ";
        out += (e.Pitch == StrokeLayout::RestPitch ? "r" : "") + std::to_string(e.To - e.From);
    }
    return out;
}

TEST(StrokeLayout, StrokesLastToTheNextAndRestsFillEmptyBeats)
{
    using S = StrokeLayout::Stroke;
    // A stroke on 1 and on the "and" of 2: the first lasts over beat 2's start.
    EXPECT_EQ(Laid({{0}, {720}}), "720 240 r960");
    // A pickup on the "and" of 4 is preceded by one rest; the bar after is filled.
    EXPECT_EQ(Laid({{1680}, {1920}}), "r960 r480 r240 240 480 r480 r960");
    // An empty beat after a 16th: the stroke ends on the beat, the rest runs to the next stroke.
    EXPECT_EQ(Laid({{360}, {1200}}), "r360 120 r480 r240 240 r480");
    // A stroke does not tie over the bar line: the next bar starts with a rest.
    EXPECT_EQ(Laid({{1800}, {2040}}), "r960 r480 r360 120 r120 360 r480 r960");
    // In a triplet beat each stroke is one step; the straight stroke before it stops at its start.
    EXPECT_EQ(Laid({{360}, {640}, {800}, {960}}, {{1, 160}}), "r360 120 r160 160 160 480 r480");
    // After a 16th-triplet beat the time to the next stroke is a rest of the next beat.
    EXPECT_EQ(Laid({S{0}, S{80}, S{160}, S{600}}, {{0, 80}}), "80 80 80 r80 r80 r80 r120 360 r960");
    // 3/4: an empty second bar is one rest of the whole bar; beats of an odd metre are not paired.
    EXPECT_EQ(Laid({{0}, {2880}}, {}, {{0, {3, 4}}}), "480 r480 r480 r1440 480 r480 r480");
}

} // namespace
} // namespace rp::test
