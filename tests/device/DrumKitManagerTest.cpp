/*
 * Checks how a DrumKitManager keeps settings per kit, picks the active kit and filters its notes
 * into strokes, along with the settings' text form and the drum labels. Settings given to Apply
 * are kept in the preferences and read back when a kit of that name attaches to another manager.
 * Notes go in through NoteOn and come out through Release once the kit's filter has decided on
 * them. The picture offset follows the active kit, while the hold is taken over all kits.
 */
#include "device/kit/DrumKitManager.h"
#include "device/kit/DrumNames.h"
#include "engine/Log.h"
#include "platform/storage/MemoryPreferences.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

// Plays the notes 100 ms apart, far wider than the filter's default windows, so no hit can cancel
// another. Three notes arrive at 1.0, 1.1 and 1.2 s and are released at 1.4 s, when none is still
// held back.
std::vector<DrumHit> Play(DrumKitManager& kits, const std::string& kit, std::initializer_list<int32_t> notes)
{
    std::vector<DrumHit> out;
    int64_t at = 1000000;
    for (int32_t note : notes) {
        kits.NoteOn(kit, 9, note, 100, at);
        at += 100000;
    }
    kits.Release(at + 100000, out);
    return out;
}

TEST(DrumKitManager, AKitsKeptSettingsApplyWhenItAttachesAndANewKitStartsFromTheDefaults)
{
    // Outlives both managers: the first is gone after the inner block, so the second can know the
    // settings only from here.
    MemoryPreferences prefs;
    {
        DrumKitManager first(&prefs);
        KitSettings settings;
        settings.SetHandsOnly(true);
        settings.Filter.Pads[38].Threshold = 40;
        settings.PictureOffsetMs = 35;
        ASSERT_TRUE(first.Apply("TD-07", settings));
    }
    DrumKitManager kits(&prefs);
    kits.Attached("TD-07");
    EXPECT_EQ(kits.Active(), "TD-07");
    EXPECT_TRUE(kits.Kit("TD-07").Settings.HandsOnly());
    EXPECT_EQ(kits.PictureOffsetMs(), 35);
    EXPECT_EQ(kits.InputDelayMs(12), 12) << "no delay of its own: the account's";
    // Kick and pedal are heard but are no strokes; a snare below 40 is none either.
    EXPECT_EQ(Play(kits, "TD-07", {36, 44, 38}).size(), 1u);
    // One below the threshold of 40, and well after the 1.4 s at which Play released its notes.
    kits.NoteOn("TD-07", 9, 38, 39, 5000000);
    std::vector<DrumHit> soft;
    kits.Release(6000000, soft);
    EXPECT_TRUE(soft.empty());
    const DrumKit* kit = kits.Find("TD-07");
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->Pads.at(38).LastVelocity, 39) << "the screen still sees every hit";
    EXPECT_EQ(kit->Pads.at(36).Hits, 1);

    // The newest kit becomes the active one, so the offset asked for below is its default 0 and no
    // longer the 35 of TD-07, which stays in the list.
    kits.Attached("Other kit");
    EXPECT_EQ(Play(kits, "Other kit", {36, 44, 38}).size(), 3u);
    EXPECT_EQ(kits.PictureOffsetMs(), 0);
    EXPECT_EQ(kits.Instruments(), (std::vector<std::string>{DrumKitManager::KeyboardName, "TD-07", "Other kit"}));
    // Detaching the active kit falls back to the keyboard, not to the kit that was active before
    // it.
    kits.Detached("Other kit");
    EXPECT_EQ(kits.Active(), DrumKitManager::KeyboardName);
}

// The judge waits for the longest hold of any kit; before any kit is heard, the default filter's.
TEST(DrumKitManager, TheHoldIsTheLongestOfTheKitsFilters)
{
    MemoryPreferences prefs;
    DrumKitManager kits(&prefs);
    const int64_t fallback = StrokeFilter().HoldMicros();
    EXPECT_EQ(fallback, StrokeFilterSettings().CrosstalkMicros);
    EXPECT_EQ(kits.HoldMicros(), fallback);
    KitSettings slow;
    slow.Filter.CrosstalkMicros = 40000;
    ASSERT_TRUE(kits.Apply("TD-07", slow));
    EXPECT_EQ(kits.HoldMicros(), 40000);
    // Applying again replaces the 40000. This kit's own filter now holds for 0, yet the manager
    // still answers with the default hold.
    KitSettings off;
    off.Filter.CrosstalkMicros = 0;
    ASSERT_TRUE(kits.Apply("TD-07", off));
    EXPECT_EQ(kits.HoldMicros(), fallback);
    EXPECT_EQ(StrokeFilter(off.Filter).HoldMicros(), 0);
}

TEST(DrumKitManager, ADamagedKeptSettingGivesTheDefaultsAndSaysSo)
{
    MemoryPreferences prefs;
    // The text breaks off inside its objects, so it cannot be parsed, and the half-read rule for
    // pad 36 must not count: the kick below is still a stroke.
    prefs.SetString(KitSettingsKey("TD-07"), "{\"Pads\": {\"36\": {\"Counts\": \"no\"");
    Log::Capture log;
    DrumKitManager kits(&prefs);
    kits.Attached("TD-07");
    EXPECT_FALSE(kits.Kit("TD-07").Settings.HandsOnly());
    EXPECT_EQ(Play(kits, "TD-07", {36}).size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "鼓组设置已损坏"));
}

TEST(KitSettings, RoundTripThroughText)
{
    KitSettings settings;
    settings.SetHandsOnly(true);
    settings.Filter.Pads[40].Threshold = 25;
    settings.Filter.CrosstalkMicros = 0;
    settings.InputDelayMs = -30;
    settings.PictureOffsetMs = 48;
    std::string error;
    const KitSettings back = KitSettingsFromJson(ToJson(settings), &error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_TRUE(back.HandsOnly());
    EXPECT_EQ(back.Filter.Rule(40).Threshold, 25);
    EXPECT_EQ(back.Filter.CrosstalkMicros, 0);
    // Never set above, so the default has to survive the round trip too.
    EXPECT_EQ(back.Filter.DoubleTriggerMicros, 8000);
    EXPECT_EQ(back.InputDelayMs, -30);
    EXPECT_EQ(back.PictureOffsetMs, 48);
    // Out-of-range values are held to what the screens allow.
    const KitSettings held =
        KitSettingsFromJson(R"({"Pads": {"38": {"Threshold": 400}}, "PictureOffsetMs": 99999, "CrosstalkMs": -5})");
    EXPECT_EQ(held.Filter.Rule(38).Threshold, 127);
    EXPECT_EQ(held.PictureOffsetMs, 2000);
    EXPECT_EQ(held.Filter.CrosstalkMicros, 0);
}

// Only the kick (36) and the hi-hat pedal (44) are foot notes here. A note without a drum name,
// such as 100, is labelled by its number.
TEST(DrumNames, ZonesOfOnePadReadAlike)
{
    struct Case {
        int32_t Note;
        const char* Label;
        bool Foot;
    };
    const Case cases[] = {{38, "军鼓 · 鼓面", false},   {40, "军鼓 · 鼓边", false},   {37, "军鼓 · 侧击", false},
                          {42, "踩镲 · 闭合", false},   {46, "踩镲 · 打开", false},   {44, "踩镲 · 踏板", true},
                          {36, "底鼓", true},           {49, "吊镲 1 · 镲面", false}, {51, "叮叮镲 · 镲面", false},
                          {53, "叮叮镲 · 镲帽", false}, {59, "叮叮镲 · 镲边", false}, {100, "音符 100", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(DrumLabel(c.Note), c.Label) << c.Note;
        EXPECT_EQ(DrumNameOf(c.Note).Foot, c.Foot) << c.Note;
    }
}

} // namespace
} // namespace rp
