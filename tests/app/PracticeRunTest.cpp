// A practice run at half speed, through the whole app on the virtual clock against the reference
// server: strokes at twice the score's intervals give the counts of a full-speed run, and the run
// leaves the server's records as they were.

#include "InProcessApp.h"

#include "app/AppScript.h"
#include "catalogue/UIGameListForm.h"
#include "catalogue/UISongItem.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "game/AlienGameManager.h"
#include "game/UIAlienMainForm.h"
#include "game/UIGameResultForm.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "score/NotationPlayer.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "support/AppHarness.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace rp::test {
namespace {

struct RunCounts {
    int32_t Perfect = -1, Good = -1, Normal = -1, Miss = -1, Total = 0, RecordsSent = -1;
    bool operator==(const RunCounts&) const = default;
};

class PracticeRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        ASSERT_NO_FATAL_FAILURE(mApp.Start(mUser.Path(), mServer.Url(), {}, Pictures()));
        ASSERT_NO_FATAL_FAILURE(mApp.LogOnDemoPupil());
    }
    void TearDown() override { mApp.Stop(); }

    template<class F>
    F* Form(int32_t id)
    {
        return mApp.Form<F>(id);
    }
    void Click(const std::string& path) { mApp.Click(path); }
    double Now() { return mApp.Now(); }

    // The server's song records of the demo pupil, over all songs.
    int32_t RecordsOnServer()
    {
        GameRecordProto proto;
        proto.UserId = GameEntry::Data->User()->AccountId;
        int32_t count = -1;
        bool done = false;
        GameEntry::Http->SendProto(proto, [&](HttpCallBackArgs& args) {
            RetValue::Pass(args, [&](const std::optional<std::string>& value) {
                RetGameRecordProto::GetEntity(value, [&](const RetGameRecordProto& r) {
                    count = 0;
                    if (r.RecordList)
                        for (const auto& item : *r.RecordList) count += item.count;
                });
            });
            done = true;
        });
        EXPECT_TRUE(mApp.StepUntil([&] { return done; }, 30));
        return count;
    }

    void OpenSongList()
    {
        GameEntry::UI->OpenUIForm(UIFormId::UICourseSelect);
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIFormBase>(UIFormId::UICourseSelect) != nullptr; }, 10));
        mApp->StepFrames(20);
        Click("UICourseSelect/Levels/BtnInitiation");
        ASSERT_TRUE(mApp.StepUntil(
            [this] {
                auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
                return list && !list->SongCards().empty();
            },
            10));
        mApp->StepFrames(30);
    }

    // The screenshots of the loop and the ladder stay in the build folder for a person to see.
    static std::filesystem::path Pictures()
    {
        return std::filesystem::path(RP_BUILD_DATA).lexically_normal().parent_path() / "screenshots" / "loop-practice";
    }
    void Shot(const std::string& name)
    {
        auto saved = mApp->SaveScreenshot(name + ".png");
        ASSERT_TRUE(saved) << saved.error();
    }

    // The song list's first song, up to the moment its music runs.
    void OpenFirstSong()
    {
        auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
        ASSERT_NE(list, nullptr);
        UISongItem* card = list->SongCards().front().Get();
        ASSERT_NE(card, nullptr);
        Click(card->GetNode()->Path());
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
        ASSERT_TRUE(
            mApp.StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 10));
    }

    // Plays the song list's first song with a stroke on every note, `factor` of the song's speed:
    // the strokes fall at the score's times divided by it on the real clock.
    void PlayFirstSong(double factor, RunCounts& counts)
    {
        ASSERT_NO_FATAL_FAILURE(OpenFirstSong());
        AlienGameManager* manager = AlienGameManager::Instance();
        NotationPlayer* player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
        ASSERT_NE(player, nullptr);
        EXPECT_DOUBLE_EQ(GameEntry::Audio->BgSpeed(), factor);
        // The header shows the tempo heard: the score's at full speed, the slowed one below it.
        const float bpm = GameEntry::Data->Cache()->CurrNoteData->bpm;
        const std::string heard =
            factor < 1.0 ? std::to_string(std::lround(bpm * factor)) : std::to_string(std::lround(bpm));
        EXPECT_EQ(Form<UIAlienMainForm>(UIFormId::UIAlienMain)->TxtBpm->GetText(), heard);
        if (Toggle* ladder = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->TgLadder.Get())
            EXPECT_EQ(ladder->IsOn(), GameEntry::Data->Cache()->TempoLadder);
        else
            ADD_FAILURE() << "the pause panel has no TgLadder";
        // The real time at which the song's time was 0.
        const double songStart = Now() - GameEntry::Audio->BgTime() / factor;
        const float offset = player->StartOffset();
        counts.Total = player->TotalHits();
        for (int32_t k = 0; k < counts.Total; ++k) {
            const double at = songStart + (player->AllHits()[size_t(k)]->baseData->time + offset) / factor;
            while (at - Now() > 1.0 / 60.0) mApp->StepFrame();
            if (at > Now()) ASSERT_TRUE(mApp->Driver()->Step(static_cast<float>(at - Now())));
            VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
            mApp->StepFrames(2);
        }
        // Every note has had its stroke: the counts are final before the music runs out.
        mApp->StepFrames(10);
        counts.Perfect = manager->PerfectCount();
        counts.Good = manager->GoodCount();
        counts.Normal = manager->NormalCount();
        counts.Miss = manager->MissCount();
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 240));
        // The scene (and its manager) may already be gone with the result's first frames.
        if (AlienGameManager::Instance() == manager) counts.RecordsSent = manager->RecordsSent();
        mApp->StepFrames(2);
    }

    void BackToSongList()
    {
        Click("UIGameResultForm/Panel/BtnClose");
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIGameListForm>(UIFormId::UIGameList) != nullptr; }, 10));
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(mApp.StepUntil([] { return WebIdle(); }, 60));
            mApp->StepFrames(30);
        }
    }

    UIAlienMainForm* Level() { return Form<UIAlienMainForm>(UIFormId::UIAlienMain); }
    std::string TextOf(const std::string& path)
    {
        auto text = mApp->Driver()->Text(path);
        EXPECT_TRUE(text) << text.error();
        return text ? *text : std::string();
    }
    // Frames until the music stands at track time `clip` (counting the loop's passes), then the
    // rest of the way in one step: strokes then fall on the intended instant.
    void RunUntilTrackTime(double clip)
    {
        const auto ahead = [this, clip] {
            return (clip - Level()->Loop().Unwrapped(GameEntry::Audio->BgTime())) / GameEntry::Audio->BgSpeed();
        };
        for (int guard = 0; ahead() > 1.0 / 60.0 && guard < 60 * 120; ++guard) mApp->StepFrame();
        if (ahead() > 0) ASSERT_TRUE(mApp->Driver()->Step(static_cast<float>(ahead())));
    }
    void Pause()
    {
        Click("UIAlienMainForm/Top/BtnPause");
        mApp->StepFrames(2);
        ASSERT_EQ(Level()->PauseState().State(), LevelPause::Phase::Paused);
    }
    // Resume, and the one-bar count-in.
    void Resume()
    {
        Click("UIAlienMainForm/GoPause/Panel/Buttons/BtnResume");
        ASSERT_TRUE(mApp.StepUntil([this] { return Level()->PauseState().Running(); }, 15));
    }
    void Quit()
    {
        ASSERT_NO_FATAL_FAILURE(Pause());
        Click("UIAlienMainForm/GoPause/Panel/Buttons/BtnQuit");
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 30));
        mApp->StepFrames(2);
    }

    LoopbackServer mServer;
    ScratchDir mUser{"rp-practice-user"};
    InProcessApp mApp;
};

TEST_F(PracticeRunTest, HalfSpeedWithStrokesAtTwiceTheIntervalsCountsAsFullSpeedAndRecordsNothing)
{
    ASSERT_NO_FATAL_FAILURE(OpenSongList());
    auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->TxtSpeed->GetText(), "100%");

    // Full speed first: the record it sends is the one to compare with.
    const int32_t recordsBefore = RecordsOnServer();
    ASSERT_GE(recordsBefore, 0);
    RunCounts full;
    ASSERT_NO_FATAL_FAILURE(PlayFirstSong(1.0, full));
    EXPECT_EQ(full.Perfect, full.Total);
    EXPECT_EQ(full.Miss, 0);
    EXPECT_EQ(full.RecordsSent, 1);
    ASSERT_NO_FATAL_FAILURE(BackToSongList());
    const int32_t recordsAfterFull = RecordsOnServer();
    EXPECT_EQ(recordsAfterFull, recordsBefore + 1);

    // Half speed on the song list's practice row: five steps down, a sixth changes nothing.
    list = Form<UIGameListForm>(UIFormId::UIGameList);
    ASSERT_NE(list, nullptr);
    const char* shown[] = {"90%", "80%", "70%", "60%", "50%", "50%"};
    for (const char* label : shown) {
        Click("UIGameListForm/Speed/BtnSlower");
        EXPECT_EQ(list->TxtSpeed->GetText(), label);
    }
    EXPECT_EQ(GameEntry::Data->Cache()->PracticeSpeed, 50);
    // With the tempo ladder on, a clean run speeds the next one up by a step.
    GameEntry::Data->Cache()->TempoLadder = true;
    RunCounts half;
    ASSERT_NO_FATAL_FAILURE(PlayFirstSong(0.5, half));
    half.RecordsSent = full.RecordsSent; // the server's records tell, below
    EXPECT_EQ(half, full);

    // The result says it was practice, at which speed, with the counts.
    auto* result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    const std::string best = result->TxtBest->GetText();
    EXPECT_NE(best.find("练习"), std::string::npos) << best;
    EXPECT_NE(best.find("50%"), std::string::npos) << best;
    EXPECT_EQ(result->TxtPerfect->GetText(), std::to_string(half.Perfect));
    EXPECT_EQ(result->TxtMiss->GetText(), std::to_string(half.Miss));
    EXPECT_NE(best.find("下一遍 55%"), std::string::npos) << best;
    EXPECT_EQ(GameEntry::Data->Cache()->PracticeSpeed, 55);
    ASSERT_NO_FATAL_FAILURE(BackToSongList());
    EXPECT_EQ(RecordsOnServer(), recordsAfterFull) << "a practice run sends no record";
    EXPECT_EQ(Form<UIGameListForm>(UIFormId::UIGameList)->TxtSpeed->GetText(), "55%") << "the ladder's step shows";
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// Two bars of the first song (quarter notes at 72 BPM, four bars) looped three times at 70 % with
// the ladder on; the strokes leave out known notes, so each pass has a known hit rate.
TEST_F(PracticeRunTest, ALoopOfTwoBarsJudgesEachPassOnItsOwnAndTheLadderStepsAfterEach)
{
    ASSERT_NO_FATAL_FAILURE(OpenSongList());
    const int32_t recordsBefore = RecordsOnServer();
    ASSERT_GE(recordsBefore, 0);
    GameEntry::Data->Cache()->PracticeSpeed = 70;
    GameEntry::Data->Cache()->TempoLadder = true;
    ASSERT_NO_FATAL_FAILURE(OpenFirstSong());
    UIAlienMainForm* level = Level();
    NotationPlayer* player = level->Player.Get();
    AlienGameManager* manager = AlienGameManager::Instance();
    ASSERT_NE(player, nullptr);
    const double first = player->StartOffset(); // track time of the first note
    const double bar = 4 * 60.0 / 72;

    // Paused a second into the first bar: the start snaps to its bar line.
    ASSERT_NO_FATAL_FAILURE(RunUntilTrackTime(first + 1.0));
    ASSERT_NO_FATAL_FAILURE(Pause());
    Click("UIAlienMainForm/GoPause/Panel/Loop/BtnLoopA");
    EXPECT_EQ(TextOf("UIAlienMainForm/GoPause/Panel/TxtLoop"), "起点在第 1 小节：弹到终点时暂停，点“终点”");
    ASSERT_NO_FATAL_FAILURE(Resume());
    // Paused just before the third bar: the end snaps to its bar line.
    ASSERT_NO_FATAL_FAILURE(RunUntilTrackTime(first + 2 * bar - 0.4));
    ASSERT_NO_FATAL_FAILURE(Pause());
    Click("UIAlienMainForm/GoPause/Panel/Loop/BtnLoopB");
    EXPECT_EQ(TextOf("UIAlienMainForm/GoPause/Panel/TxtLoop"),
              "循环第 1 到第 2 小节，点“继续”开始练习；点“取消循环”弹完整首");
    ASSERT_NO_FATAL_FAILURE(Shot("1-loop-marked"));
    const int32_t clicksBefore = level->CountInClicks();
    ASSERT_NO_FATAL_FAILURE(Resume());
    EXPECT_EQ(level->CountInClicks() - clicksBefore, 4) << "one bar counted in before the first pass";
    ASSERT_TRUE(level->Loop().Active());
    EXPECT_TRUE(level->Loop().Seamless()) << "the music goes round by itself";
    EXPECT_NEAR(level->Loop().Span().Start, first, 1e-6);
    EXPECT_NEAR(level->Loop().Span().End, first + 2 * bar, 1e-6);
    ASSERT_EQ(player->LoopNotes(), 8);
    EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtPass"), "第 1 遍 · 命中 0%");
    const int32_t perfectBefore = manager->PerfectCount();

    // Notes of each pass (0 to 7) that get a stroke.
    const std::vector<std::set<int>> played = {{0, 1, 2, 3, 4, 5, 6, 7}, {0, 2, 4, 6}, {0, 2, 3, 4, 6, 7}};
    const double speedOfPass[] = {0.70, 0.75, 0.70};
    const double loop = 2 * bar;
    for (size_t pass = 0; pass < played.size(); ++pass) {
        for (int note = 0; note < 8; ++note) {
            const double at = first + player->AllHits()[size_t(note)]->baseData->time + double(pass) * loop;
            ASSERT_NO_FATAL_FAILURE(RunUntilTrackTime(at));
            if (note == 1) EXPECT_DOUBLE_EQ(GameEntry::Audio->BgSpeed(), speedOfPass[pass]) << "pass " << pass + 1;
            if (played[pass].count(note)) VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
            mApp->StepFrames(2);
            if (pass == 1 && note == 3) {
                EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtPass"), "第 2 遍 · 命中 25%");
                ASSERT_NO_FATAL_FAILURE(Shot("3-second-pass"));
            }
        }
        // The last note's window closes well before the loop comes round.
        mApp->StepFrames(12);
        ASSERT_EQ(level->PassHistory().size(), pass + 1);
        if (pass == 0) {
            EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtLadderStep"), "第 1 遍命中 100%，速度加到 75%，接着打");
            EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtPass"), "第 2 遍 · 命中 0%");
            ASSERT_NO_FATAL_FAILURE(Shot("2-ladder-step"));
        }
    }
    struct Pass {
        int32_t Number, Hits, Misses, Rate;
    };
    const Pass expected[] = {{1, 8, 0, 100}, {2, 4, 4, 50}, {3, 6, 2, 75}};
    for (size_t i = 0; i < 3; ++i) {
        const PassResult& got = level->PassHistory()[i];
        EXPECT_EQ(got.Number, expected[i].Number);
        EXPECT_EQ(got.Hits, expected[i].Hits) << "pass " << i + 1;
        EXPECT_EQ(got.Misses, expected[i].Misses) << "pass " << i + 1;
        EXPECT_EQ(got.RatePercent(), expected[i].Rate) << "pass " << i + 1;
    }
    EXPECT_EQ(manager->PerfectCount() - perfectBefore, 18) << "every stroke on its note's time is perfect";
    EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtLadderStep"), "第 3 遍命中 75%，速度不变，再来一遍");
    EXPECT_EQ(level->Speed().Percent(), 70);
    EXPECT_TRUE(manager->Looped());

    // Quitting gives a practice result and no record.
    ASSERT_NO_FATAL_FAILURE(Quit());
    auto* result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    const std::string line = result->TxtBest->GetText();
    EXPECT_NE(line.find("练习"), std::string::npos) << line;
    EXPECT_NE(line.find("循环"), std::string::npos) << line;
    ASSERT_NO_FATAL_FAILURE(BackToSongList());
    EXPECT_EQ(RecordsOnServer(), recordsBefore) << "a looped run sends no record";
}

// Wait mode: the song stands at each note until a stroke comes, whenever it comes; every note is
// then perfect, the music is silent and the beats click.
TEST_F(PracticeRunTest, WaitModeStandsAtEachNoteUntilAStrokeAndCountsItPerfect)
{
    ASSERT_NO_FATAL_FAILURE(OpenSongList());
    const int32_t recordsBefore = RecordsOnServer();
    ASSERT_GE(recordsBefore, 0);
    // The song list's practice row turns it on for the next song.
    Click("UIGameListForm/Speed/TgWait");
    EXPECT_TRUE(GameEntry::Data->Cache()->WaitMode);
    ASSERT_NO_FATAL_FAILURE(OpenFirstSong());
    UIAlienMainForm* level = Level();
    NotationPlayer* player = level->Player.Get();
    AlienGameManager* manager = AlienGameManager::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(GameEntry::Audio->IsBgMute()) << "the music is muted";
    EXPECT_TRUE(level->TgWait->IsOn());
    const int32_t total = player->TotalHits();
    ASSERT_EQ(total, 13);

    // Nobody plays: the song stands at the first note, with nothing missed.
    ASSERT_TRUE(mApp.StepUntil([&] { return player->Holding(); }, 10));
    const float standing = GameEntry::Audio->BgTime();
    EXPECT_NEAR(standing, player->StartOffset() + player->AllHits()[0]->baseData->time, 1e-3);
    ASSERT_TRUE(mApp->Driver()->Step(5.0f));
    EXPECT_FLOAT_EQ(GameEntry::Audio->BgTime(), standing);
    EXPECT_EQ(manager->MissCount(), 0);
    EXPECT_TRUE(manager->isStart) << "a held song is not over";
    EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtPass"), "等待模式");
    EXPECT_EQ(TextOf("UIAlienMainForm/PassCard/TxtLadderStep"), "轮到你了：打一下，歌曲才会继续");

    // Strokes at arbitrary times until the song is through.
    std::mt19937 random(25);
    std::uniform_real_distribution<double> gap(0.05, 2.5);
    int strokes = 0;
    bool shot = false;
    int32_t clicks = 0;
    while (!Form<UIGameResultForm>(UIFormId::UIGameResult) && strokes < 200) {
        ASSERT_TRUE(mApp->Driver()->Step(static_cast<float>(gap(random))));
        if (Form<UIGameResultForm>(UIFormId::UIGameResult)) break;
        VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
        ++strokes;
        mApp->StepFrames(2);
        if (Level()) clicks = Level()->WaitClicks();
        if (!shot && manager == AlienGameManager::Instance() && manager->PerfectCount() == 5) {
            ASSERT_NO_FATAL_FAILURE(Shot("4-wait-mode"));
            shot = true;
        }
    }
    ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 60));
    auto* result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->TxtPerfect->GetText(), std::to_string(total));
    EXPECT_EQ(result->TxtMiss->GetText(), "0");
    EXPECT_GE(clicks, 13) << "a click on every beat up to the last note";
    const std::string line = result->TxtBest->GetText();
    EXPECT_NE(line.find("等待模式"), std::string::npos) << line;
    ASSERT_NO_FATAL_FAILURE(BackToSongList());
    EXPECT_EQ(RecordsOnServer(), recordsBefore) << "a run in wait mode sends no record";
    EXPECT_FALSE(GameEntry::Audio->IsBgMute()) << "the music is heard again after the level";
}

} // namespace
} // namespace rp::test
