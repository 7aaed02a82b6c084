/*
 * Tests DataComponent, which holds the session's cache, user, setting and system records, and more
 * briefly the ProcedureComponent beside it. Components are hung on an entry node or built from
 * scene JSON, and one Step of the host runs the first frame. That frame creates the system record,
 * so tests that use its contents step first, while settings are read and a plain password is moved
 * as soon as the component is created. The stored-value tests go through the fixture's in-memory
 * preferences, which outlive RestartWorld and so carry a value into the next run.
 */
#include "SessionFixture.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/Log.h"
#include "engine/Template.h"
#include "framework/AudioComponent.h"
#include "session/CommonConst.h"

namespace rp::test {
namespace {

using DataComponentTest = StartupTest;

TEST_F(DataComponentTest, RegistersAndStartsWithTheDefaultsOfAFreshInstall)
{
    Node* entry = MakeEntry();
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    // The component registers itself as it is created; the GameEntry::Data shortcut below is
    // checked only after the first frame has run.
    EXPECT_EQ(GameEntry::GetBaseComponent<DataComponent>(), data);
    ASSERT_NE(data->Cache(), nullptr);
    ASSERT_NE(data->User(), nullptr);
    ASSERT_NE(data->Setting(), nullptr);
    ASSERT_NE(data->Level(), nullptr);
    EXPECT_EQ(data->Sys(), nullptr) << "the system record appears on the first frame";

    Host().Step(0.02f);
    EXPECT_EQ(GameEntry::Data, data);
    ASSERT_NE(data->Sys(), nullptr);
    EXPECT_EQ(data->Sys()->ServerTime, 0);
    EXPECT_EQ(data->Sys()->CurrChannelConfig().SourceUrl, std::nullopt);
    EXPECT_EQ(data->Sys()->CurrChannelConfig().InnerVersion, 0);

    const CacheData& cache = *data->Cache();
    EXPECT_EQ(cache.Meter, Meter::OneFour);
    EXPECT_EQ(cache.Note, Note::Crotchet);
    EXPECT_EQ(cache.Bpm, 60);
    EXPECT_EQ(cache.CurrGameType, MusicType::Basic);
    EXPECT_EQ(cache.Chapter, 1);
    EXPECT_EQ(cache.Section, 1);
    EXPECT_EQ(cache.MidiDelay, 0);
    EXPECT_FALSE(cache.AppleLogOn);
    EXPECT_FALSE(cache.IsReturn);
    EXPECT_EQ(cache.MusicName, std::nullopt);
    EXPECT_EQ(cache.CurrNoteData, nullptr);
    EXPECT_EQ(cache.CurrGameItem.musicId, 0);

    EXPECT_FALSE(data->Setting()->Mute());
    EXPECT_EQ(data->Setting()->Bg, std::nullopt);

    EXPECT_EQ(data->User()->AccountId, 0);
    const AccountEntity& account = data->User()->AccountEntity;
    EXPECT_EQ(account.Id, 0);
    EXPECT_EQ(account.Score, 0);
    EXPECT_EQ(account.Time, 0);
    // Unset texts are nullopt here, while shut-down leaves Mobile as an empty string, so code that
    // reads these fields has to expect both.
    for (const auto* text : {&account.OpenId, &account.AppleId, &account.Mobile, &account.Pwd, &account.NickName,
                             &account.ImgHead, &account.DeviceId, &account.ImgBg, &account.ImgPet})
        EXPECT_EQ(*text, std::nullopt);
}

TEST_F(DataComponentTest, SceneSettingsComeFromTheTemplateFields)
{
    auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}], "children": [
        {"name": "Data", "components": [{"type": "DataComponent", "fields": {"ChannelId": 7, "InnerVersion": 65535}}]},
        {"name": "Procedure", "components": [{"type": "ProcedureComponent"}]}]})",
                                "main");
    ASSERT_TRUE(scene) << scene.error();
    auto root = scene->Instantiate();
    ASSERT_TRUE(root) << root.error();
    Host().Step(0.02f);
    ASSERT_NE(GameEntry::Data, nullptr);
    EXPECT_EQ(GameEntry::Data->ChannelId, 7);
    EXPECT_EQ(GameEntry::Data->InnerVersion, 65535);
    EXPECT_NE(GameEntry::Procedure, nullptr);
}

TEST_F(DataComponentTest, TheMainSceneNodesOfDataAndProcedureBuild)
{
    std::ifstream in(std::filesystem::path(RP_TEST_DATA) / ".." / ".." / "content" / "scenes" / "Main.json");
    ASSERT_TRUE(in) << "the main scene file";
    nlohmann::json scene = nlohmann::json::parse(in);
    // Only two children of the scene are built, without the scene's own root, so the entry has to
    // be made by hand first.
    MakeEntry();
    int built = 0;
    int channelId = -1;
    std::string scoreKey;
    for (const auto& child : scene["children"]) {
        if (child["name"] != "Data" && child["name"] != "Procedure") continue;
        if (child["name"] == "Data") {
            // Expected values come from the scene file itself, so changing a channel there does
            // not break the test. child is const, and nlohmann's const operator[] needs the key to
            // exist, so the Data node must list its DataComponent first, with both fields present.
            channelId = child["components"][0]["fields"]["ChannelId"].get<int>();
            scoreKey = child["components"][0]["fields"]["ScoreKey"].get<std::string>();
        }
        auto node = Template::FromJson(child, "Main.json");
        ASSERT_TRUE(node) << node.error();
        auto root = node->Instantiate();
        ASSERT_TRUE(root) << root.error();
        ++built;
    }
    // Without this count a renamed node would just be skipped and the loop would pass having built
    // fewer.
    EXPECT_EQ(built, 2);
    Host().Step(0.02f);
    ASSERT_NE(GameEntry::Data, nullptr);
    EXPECT_EQ(GameEntry::Data->ChannelId, channelId);
    EXPECT_EQ(GameEntry::Data->ScoreKey, scoreKey);
    EXPECT_EQ(scoreKey.size(), 16u);
    EXPECT_NE(GameEntry::Procedure, nullptr);
}

TEST_F(DataComponentTest, ASettingOutOfRangeIsAClearErrorInTheScene)
{
    // Each value is spliced in as raw JSON: one above the range, one below it, a fraction, a
    // string and null. All are valid JSON, so Load succeeds and the refusal comes from
    // Instantiate.
    for (const char* value : {"65536", "-1", "1.5", "\"7\"", "null"}) {
        std::string text =
            std::string(R"({"name": "Data", "components": [{"type": "DataComponent", "fields": {"InnerVersion": )") +
            value + "}}]}";
        auto scene = Template::Load(text, "main");
        ASSERT_TRUE(scene) << scene.error();
        auto root = scene->Instantiate();
        ASSERT_FALSE(root) << value;
        EXPECT_NE(root.error().find("InnerVersion"), std::string::npos) << root.error();
        EXPECT_NE(root.error().find("0 to 65535"), std::string::npos) << root.error();
        EXPECT_EQ(GameEntry::GetBaseComponent<DataComponent>(), nullptr) << "nothing half-built is left";
    }
}

TEST_F(DataComponentTest, ShutDownRestoresTheMetronomeAndClearsTheUser)
{
    Node* entry = MakeEntry();
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    Host().Step(0.02f);
    // The reference is read again after RunShutDown, so the cache has to be reset in place, not
    // replaced by a new object.
    CacheData& cache = *data->Cache();
    cache.Meter = Meter::ThreeFour;
    cache.Note = Note::Tercet;
    cache.Bpm = 120;
    cache.AppleLogOn = true;
    cache.CourseLevelId = 5;
    data->User()->AccountId = 42;
    data->User()->AccountEntity.Mobile = "13800000000";

    data->RunShutDown();
    EXPECT_EQ(cache.Meter, Meter::OneFour);
    EXPECT_EQ(cache.Note, Note::Crotchet);
    EXPECT_EQ(cache.Bpm, 60);
    EXPECT_FALSE(cache.AppleLogOn);
    EXPECT_EQ(cache.CourseLevelId, 5) << "only the metronome and the sign-in flag go back";
    EXPECT_EQ(data->User()->AccountId, 0);
    EXPECT_EQ(data->User()->AccountEntity.Mobile, "");
}

TEST_F(DataComponentTest, CurrServerTimeAddsWholeSecondsSinceStart)
{
    Node* entry = MakeEntry();
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    Host().Step(0.02f);
    EXPECT_EQ(data->Sys()->CurrServerTime(), 0) << "before the launch reply: 0 plus the seconds since start";
    data->Sys()->ServerTime = 1'000'000;
    // The clock is a replaceable function. Its 12.7 seconds are cut to 12, not rounded to 13,
    // giving 1,000,012.
    data->Sys()->SecondsSinceStart = [] { return 12.7; };
    EXPECT_EQ(data->Sys()->CurrServerTime(), 1'000'012);
}

// A headless run's frame clock is virtual: minutes of frames spun while waiting on a reply must
// not stamp requests minutes ahead of the server's clock.
TEST_F(DataComponentTest, CurrServerTimeFollowsTheMachineClockNotTheFrameClock)
{
    Node* entry = MakeEntry();
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    Host().Step(0.02f);
    data->Sys()->ServerTime = 1'000'000;
    // Runs 400 virtual seconds. A stamp taken from the frame clock would be near 1,000,400 and
    // break the limit of 1,000,060; the real time spent here is far shorter, and the 60 leaves
    // room for a slow machine.
    Host().RunFor(400.f, 0.5f);
    EXPECT_LT(data->Sys()->CurrServerTime(), 1'000'000 + 60) << "the virtual minutes went into the stamp";
    EXPECT_GE(data->Sys()->CurrServerTime(), 1'000'000);
}

// A table file: row count, an ignored header value, then (Id, Dese, Key) rows.
std::vector<uint8_t> SysCodeFile(const std::vector<std::pair<int32_t, std::string>>& rows)
{
    std::vector<uint8_t> out;
    auto int32 = [&](int32_t v) {
        // Low byte first: 1003 is 0x3EB and becomes EB 03 00 00. The cast to unsigned keeps the
        // shift of a negative id free of sign extension.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    };
    auto text = [&](const std::string& s) {
        // The length is in bytes, not characters, as two bytes with the low one first: 成功 is six
        // bytes in UTF-8, so 06 00 precedes it. A text must stay within 65535 bytes.
        out.push_back(static_cast<uint8_t>(s.size() & 0xFF));
        out.push_back(static_cast<uint8_t>(s.size() >> 8));
        out.insert(out.end(), s.begin(), s.end());
    };
    int32(static_cast<int32_t>(rows.size()));
    int32(0);
    for (const auto& [id, dese] : rows) {
        // Nothing separates the fields, so this order and these widths must match the reader
        // exactly; one missing text would shift every later row.
        int32(id);
        text(dese);
        text("key");
    }
    return out;
}

TEST_F(DataComponentTest, GetSysCodeContentReadsTheSystemCodeTable)
{
    Node* entry = MakeEntry();
    auto* tables = MakeComponent<DataTableComponent>(entry, "DataTable");
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    Host().Step(0.02f);
    tables->DataTableManager->Sys_Code().LoadFromBytes(SysCodeFile({{0, "成功"}, {1003, "密码错误"}}));

    struct Case {
        int32_t Code;
        const char* Text;
        bool Logged;
    };
    // Code 0 is an ordinary row of the table. 42 and -1 have no row, so they get the fixed
    // fallback text and an error naming the code.
    const Case cases[] = {
        {0, "成功", false},
        {1003, "密码错误", false},
        {42, "操作失败", true},
        {-1, "操作失败", true},
    };
    for (const Case& c : cases) {
        Log::Capture log;
        EXPECT_EQ(data->Sys()->GetSysCodeContent(c.Code), c.Text) << c.Code;
        EXPECT_EQ(log.Contains(LogLevel::Error, "系统码" + std::to_string(c.Code) + "不存在"), c.Logged) << c.Code;
    }
}

TEST_F(DataComponentTest, GetSysCodeContentWithoutTablesStillAnswers)
{
    Node* entry = MakeEntry();
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    Host().Step(0.02f);
    Log::Capture log;
    // Code 0 gives the success text when its row is loaded; here it falls back, so that text is
    // not built in.
    EXPECT_EQ(data->Sys()->GetSysCodeContent(0), "操作失败");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "系统码0不存在"));
}

TEST_F(DataComponentTest, MuteIsAppliedStoredAndReadBackByTheNextRun)
{
    Node* entry = MakeEntry();
    auto* audio = MakeComponent<AudioComponent>(entry, "Audio");
    auto* data = MakeComponent<DataComponent>(entry, "Data");
    Host().Step(0.02f);

    data->Setting()->SetMute(true);
    EXPECT_TRUE(audio->Manager().IsBgMute());
    EXPECT_EQ(mPrefs->GetInt("mute"), 1);
    EXPECT_GE(mPrefs->SaveCount, 1) << "written through at once";

    RestartWorld();
    Node* nextEntry = MakeEntry();
    auto* nextAudio = MakeComponent<AudioComponent>(nextEntry, "Audio");
    auto* next = MakeComponent<DataComponent>(nextEntry, "Data");
    // The setting is known as soon as the component exists, but the audio is checked only after a
    // frame.
    EXPECT_TRUE(next->Setting()->Mute());
    Host().Step(0.02f);
    EXPECT_TRUE(nextAudio->Manager().IsBgMute()) << "the music starts muted too";

    next->Setting()->SetMute(false);
    EXPECT_EQ(mPrefs->GetInt("mute"), 0);
}

TEST_F(DataComponentTest, SettingsReadTheStoredValuesWhenCreated)
{
    struct Case {
        std::optional<int> Mute;
        std::optional<std::string> Bg;
        bool ExpectMuted;
    };
    const Case cases[] = {
        {1, "bg_2", true},
        {0, std::nullopt, false},
        {2, "", false}, // only 1 means muted
        {std::nullopt, "x", false},
    };
    for (const Case& c : cases) {
        // New stores for each row make nullopt mean a key that is really absent, not one left by
        // the row before.
        InstallMemoryPlatform();
        if (c.Mute) mPrefs->SetInt("mute", *c.Mute);
        if (c.Bg) mPrefs->SetString("bg", *c.Bg);
        SettingData setting;
        EXPECT_EQ(setting.Mute(), c.ExpectMuted) << c.Mute.value_or(-1);
        EXPECT_EQ(setting.Bg, c.Bg);
    }
}

TEST_F(DataComponentTest, CreatingTheComponentMovesAPlainPasswordToTheCredentialStore)
{
    mPrefs->SetString(CommonConst::Pwd, "secret-1");
    mPrefs->SetString(CommonConst::Mobile, "13800000000");
    // No frame is stepped: the move has to happen while the component is being created.
    MakeComponent<DataComponent>(MakeEntry(), "Data");
    EXPECT_FALSE(mPrefs->HasKey(CommonConst::Pwd));
    EXPECT_EQ(mCredentials->Get(CommonConst::Pwd), "secret-1");
    EXPECT_EQ(mPrefs->GetString(CommonConst::Mobile), "13800000000");
}

TEST_F(DataComponentTest, ProcedureComponentRunsPerFrameUntilShutDown)
{
    Node* entry = MakeEntry();
    auto* procedure = MakeComponent<ProcedureComponent>(entry, "Procedure");
    EXPECT_EQ(GameEntry::GetBaseComponent<ProcedureComponent>(), procedure);
    EXPECT_EQ(GameEntry::UpdateComponentCount(), 1u);
    Host().Step(0.02f);
    EXPECT_EQ(GameEntry::Procedure, procedure);
    EXPECT_EQ(procedure->CurrProcedureState(), ProcedureState::Launch);
    procedure->ChangeState(ProcedureState::WorldMap); // no machine yet: nothing happens
    EXPECT_EQ(procedure->GetData<int>("missing"), 0);
    procedure->RunShutDown();
    // The count falls from 1 to 0, so shut-down takes the component off the per-frame list.
    EXPECT_EQ(GameEntry::UpdateComponentCount(), 0u);
}

} // namespace
} // namespace rp::test
