/*
 * Runs the asynchronous load of the start tables against real files and checks what is announced,
 * what is logged and what the tables then hold. A test starts the scene on a data folder, calls
 * LoadDataTableAsync and steps frames; finished tables appear by name in Loaded as the frames run.
 * The failure tests fill or damage a scratch folder before the scene starts, so the loader meets
 * the bad files on its first read. The last tests shut the table component down during and after a
 * load to check that nothing is left behind.
 */
#include "TablesFixture.h"

#include "tables/TableCodec.h"

#include <algorithm>
#include <random>
#include <set>

namespace rp::test {
namespace {

using json = nlohmann::ordered_json;

// These names double as paths below the table folder, without the ".bytes" ending, which is why
// the localisation entry contains a slash.
const std::set<std::string> kStartTables{
    "Localization/Chinese", "Sys_Code",  "Sys_Sound", "Sys_UIForm", "Beats", "Rhythmic", "Level",
    "AlienLevel",           "FlappyBird"};

// Sets leave the order of completion open. They also hide a name announced twice, so the number of
// announcements needs a check of its own.
std::set<std::string> AsSet(const std::vector<std::string>& v)
{
    return {v.begin(), v.end()};
}

// A data folder holding a copy of the built tables.
void CopyBuiltTables(const std::filesystem::path& dataDir)
{
    std::filesystem::copy(BuiltTables(), dataDir / "DataTables", std::filesystem::copy_options::recursive);
}

using LoaderTest = TablesScene;

TEST_F(LoaderTest, LoadsTheNineBuiltTablesOnLaterFrames)
{
    Start(BuiltData());
    GameEntry::DataTable->LoadDataTableAsync();
    // The total is known as soon as the load is requested, before a single table has arrived.
    EXPECT_EQ(Tables().TotalTableCount, 9);
    EXPECT_EQ(Tables().CurrLoadTableCount, 0);
    EXPECT_TRUE(Loaded.empty()) << "files are read asynchronously";
    StepUntilLoaded(9);
    EXPECT_EQ(Loaded.size(), 9u);
    EXPECT_EQ(AsSet(Loaded), kStartTables);
    // Nobody but the listener counts completions.
    EXPECT_EQ(Tables().CurrLoadTableCount, 0);
    // The two course tables are not part of the start.
    EXPECT_TRUE(Tables().Course().GetList().empty());
    EXPECT_TRUE(Tables().Course1().GetList().empty());
}

// Checks the shipped content itself, so an edit to the table sources can fail here without a
// change to the loader.
TEST_F(LoaderTest, LoadedContentIsWhatTheAppNeeds)
{
    Start(BuiltData());
    GameEntry::DataTable->LoadDataTableAsync();
    StepUntilLoaded(9);
    ASSERT_EQ(Loaded.size(), 9u);
    auto& t = Tables();

    for (int id : {0, 1, 4001, 4101}) {
        const auto* code = t.Sys_Code().Get(id);
        ASSERT_NE(code, nullptr) << id;
        EXPECT_FALSE(code->Dese.empty());
    }
    for (const auto* code : t.Sys_Code().GetList()) EXPECT_FALSE(code->Dese.empty()) << code->Id;

    for (int id : {1001, 1002}) {
        const auto* sound = t.Sys_Sound().Get(id);
        ASSERT_NE(sound, nullptr) << id;
        EXPECT_FALSE(sound->Name.empty());
        EXPECT_GT(sound->Volume, 0.f);
        EXPECT_LE(sound->Volume, 1.f);
    }

    // Form ids must run from 0 to 34 without a gap.
    for (int id = 0; id <= 34; ++id) {
        const auto* form = t.Sys_UIForm().Get(id);
        ASSERT_NE(form, nullptr) << "form " << id;
        EXPECT_FALSE(form->Name.empty());
        EXPECT_GE(form->UIGroupId, 1);
        EXPECT_LE(form->UIGroupId, 3);
    }
    EXPECT_EQ(t.Sys_UIForm().Get(23)->Name, "UIGameListForm");
    EXPECT_EQ(t.Sys_UIForm().Get(33)->Name, "UICourseSelect");

    for (int id = 1; id <= 4; ++id) {
        ASSERT_NE(t.Beats().Get(id), nullptr);
        EXPECT_EQ(t.Beats().Get(id)->Name, std::to_string(id) + "/4");
    }

    // Stroke positions are fractions of a beat: figure 5 is a triplet, figure 6 four sixteenths.
    // They are compared exactly, so the table text needs enough digits to give the same floats.
    const std::vector<std::pair<int, std::vector<float>>> strokes{
        {1, {0.f}},
        {2, {0.f, 0.5f}},
        {3, {0.f, 0.5f, 0.75f}},
        {4, {0.f, 0.25f, 0.5f}},
        {5, {0.f, 1.f / 3.f, 2.f / 3.f}},
        {6, {0.f, 0.25f, 0.5f, 0.75f}},
        {7, {0.f, 0.75f}},
        {8, {0.f, 0.25f}},
    };
    for (const auto& [id, expected] : strokes) {
        const auto* figure = t.Rhythmic().Get(id);
        ASSERT_NE(figure, nullptr) << id;
        EXPECT_EQ(figure->RhythmicData().value(), expected) << figure->Name;
        EXPECT_FALSE(figure->Img.empty());
    }

    ASSERT_FALSE(t.AlienLevel().GetList().empty());
    for (const auto* level : t.AlienLevel().GetList()) {
        // This overload finds its figures through the global table component, so Rhythmic must
        // have been loaded as well.
        const auto& times = level->LevelDetal(); // through GameEntry's Rhythmic table
        ASSERT_TRUE(times) << level->Id << ": " << times.error();
        EXPECT_TRUE(std::is_sorted(times->begin(), times->end())) << level->Id;
        EXPECT_TRUE(level->Rhythms()) << level->Id;
    }
    for (const auto* level : t.Level().GetList()) EXPECT_TRUE(level->Order()) << level->Id;

    const auto& tips = t.FlappyBird().GetList();
    ASSERT_FALSE(tips.empty());
    // Times must rise strictly, because the tip lookup takes the first row that is not before the
    // given time; a later row with the same or a smaller Time could not be reached.
    for (size_t i = 1; i < tips.size(); ++i) EXPECT_LT(tips[i - 1]->Time, tips[i]->Time);
    int32_t next = 0;
    auto tip = t.FlappyBird().GetTipDesc(0.f, next);
    ASSERT_TRUE(tip);
    EXPECT_NE(tip->find('\n'), std::string::npos) << "escapes are resolved";
    // Time 0 matches the first tip, so the next change is due at the second tip's Time.
    EXPECT_EQ(next, tips[1]->Time);

    EXPECT_EQ(GameEntry::Localization->GetString("Common.Confirm"), "确定");
    EXPECT_EQ(GameEntry::Localization->GetString("Main.Score", 120), "积分：120");
    // An unknown key gives no value, which a caller can tell from an empty text.
    EXPECT_EQ(GameEntry::Localization->GetString("No.Such.Key"), std::nullopt);
}

// English has its own file; French has none here and falls back to Chinese, and traditional
// Chinese uses the same Chinese file.
TEST_F(LoaderTest, TheDeviceLanguageChoosesTheLocalisationFile)
{
    struct Case {
        const char* Device;
        const char* Table;
        const char* Confirm;
    };
    for (const Case& c : {Case{"en-US", "Localization/English", "OK"}, Case{"zh-Hant", "Localization/Chinese", "确定"},
                          Case{"fr", "Localization/Chinese", "确定"}}) {
        SCOPED_TRACE(c.Device);
        // Names left from the previous language could satisfy the search below, so the list is
        // emptied before each turn.
        Loaded.clear();
        // Each turn needs a new scene, so the old one is taken down by hand. In the first turn
        // this runs before any Start, and the last scene is left to the test framework.
        TearDown();
        Start(BuiltData(), c.Device);
        GameEntry::DataTable->LoadDataTableAsync();
        StepUntilLoaded(9);
        EXPECT_NE(std::find(Loaded.begin(), Loaded.end(), c.Table), Loaded.end());
        EXPECT_EQ(GameEntry::Localization->GetString("Common.Confirm"), c.Confirm);
    }
}

TEST_F(LoaderTest, AMissingFileIsLoggedByNameAndNeverAnnounced)
{
    ScratchDir dir;
    CopyBuiltTables(dir.Path());
    std::filesystem::remove(dir.Path() / "DataTables" / "Beats.bytes");
    // The capture has to exist before the load begins, or the error could be logged without being
    // recorded.
    Log::Capture log;
    Start(dir.Path());
    GameEntry::DataTable->LoadDataTableAsync();
    // The ninth table cannot arrive. The extra frames afterwards give a late or wrong announcement
    // time to show up.
    StepUntilLoaded(9, 20);
    StepFrames(5);
    EXPECT_EQ(Loaded.size(), 8u);
    EXPECT_EQ(std::count(Loaded.begin(), Loaded.end(), "Beats"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DataTables/Beats.bytes"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    // The total still includes the missing file, so the eight announcements do not add up to it.
    EXPECT_EQ(Tables().TotalTableCount, 9);
    EXPECT_TRUE(Tables().Beats().GetList().empty());
}

TEST_F(LoaderTest, AFolderWithoutTablesLogsEveryFile)
{
    ScratchDir dir;
    Log::Capture log;
    Start(dir.Path());
    GameEntry::DataTable->LoadDataTableAsync();
    // There is no completion to wait for, so a fixed number of frames lets the nine reads fail.
    StepFrames(10);
    EXPECT_TRUE(Loaded.empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 9u);
    for (const auto& name : kStartTables)
        EXPECT_TRUE(log.Contains(LogLevel::Error, "DataTables/" + name + ".bytes")) << name;
}

TEST_F(LoaderTest, TheTableFolderSettingIsUsed)
{
    ScratchDir dir;
    std::filesystem::copy(BuiltTables(), dir.Path() / "Tables2", std::filesystem::copy_options::recursive);
    Start(dir.Path(), "zh", "Tables2");
    GameEntry::DataTable->LoadDataTableAsync();
    StepUntilLoaded(9);
    EXPECT_EQ(AsSet(Loaded), kStartTables);
}

// Damages four tables in four ways. A damaged table is still announced, so an announcement says
// that reading has ended, not that the content was whole.
TEST_F(LoaderTest, CorruptFilesLogAndNeverCrash)
{
    ScratchDir dir;
    CopyBuiltTables(dir.Path());
    const auto tables = dir.Path() / "DataTables";
    // Cut inside a row.
    auto codes = ReadBytes(tables / "Sys_Code.bytes");
    codes.resize(codes.size() / 2);
    WriteFile(tables / "Sys_Code.bytes", codes);
    // A row count far beyond the content.
    auto sounds = ReadBytes(tables / "Sys_Sound.bytes");
    // The row count is the first integer of the file, low byte first, so these bytes make it
    // 0x7FFFFFFF, or 2,147,483,647 rows.
    sounds[0] = 0xFF, sounds[1] = 0xFF, sounds[2] = 0xFF, sounds[3] = 0x7F;
    WriteFile(tables / "Sys_Sound.bytes", sounds);
    // Only part of the header.
    WriteFile(tables / "Beats.bytes", std::vector<uint8_t>{0x03, 0x00});
    // Random bytes.
    std::vector<uint8_t> noise(3000);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 rng(42);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    WriteFile(tables / "Rhythmic.bytes", noise);

    Log::Capture log;
    Start(dir.Path());
    GameEntry::DataTable->LoadDataTableAsync();
    StepUntilLoaded(9);
    // Readable garbage still comes out as rows, as a short file does.
    EXPECT_EQ(Loaded.size(), 9u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sys_Code"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sys_Sound"));
    // The runaway row count is cut off instead of filling memory.
    EXPECT_LE(Tables().Sys_Sound().GetList().size(), 12u + DataTableModel::kMaxPaddedRows);
    EXPECT_FALSE(Tables().Sys_Code().GetList().empty());
    EXPECT_NE(Tables().Sys_Code().Get(0), nullptr) << "rows before the cut are intact";
}

TEST_F(LoaderTest, ShutDownWhileReadingAnnouncesNothing)
{
    Start(BuiltData());
    GameEntry::DataTable->LoadDataTableAsync();
    // No frame has run since the request, so no table has been delivered yet. The frames after
    // this give a pending read the chance to announce itself wrongly.
    GameEntry::DataTable->RunShutDown();
    StepFrames(5);
    EXPECT_TRUE(Loaded.empty());
    EXPECT_TRUE(Tables().Sys_Code().GetList().empty());
    EXPECT_FALSE(GameEntry::Localization->GetString("Common.Confirm"));
}

// The localisation component is still in use after the table component has shut down, so it must
// let go of the lookup into the table's texts. Asking for a key then gives no value again.
TEST_F(LoaderTest, ShutDownTakesTheLocalisationLookupBack)
{
    Start(BuiltData());
    GameEntry::DataTable->LoadDataTableAsync();
    StepUntilLoaded(9);
    ASSERT_TRUE(GameEntry::Localization->GetString("Common.Confirm"));
    GameEntry::DataTable->RunShutDown();
    EXPECT_FALSE(GameEntry::Localization->Manager().HasTable());
    EXPECT_FALSE(GameEntry::Localization->GetString("Common.Confirm"));
}

} // namespace
} // namespace rp::test
