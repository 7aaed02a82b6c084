// The road of one song through the whole app on the virtual clock, against the reference
// server's demo catalogue on loopback: course level, course song list, the loader, the level
// played with scripted MIDI strokes at the score's times (a few left out on purpose), the result
// with its stars and ranking, and the way back to the song list.

#include "InProcessApp.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "catalogue/UICourseItem.h"
#include "catalogue/UIGameListForm.h"
#include "catalogue/UISongItem.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "framework/EventComponent.h"
#include "framework/CommonEvent.h"
#include "framework/SysEventId.h"
#include "game/AlienGameManager.h"
#include "game/AlienLevel.h"
#include "game/LevelPause.h"
#include "game/UIAlienMainForm.h"
#include "game/UIGameLoading.h"
#include "engine/Log.h"
#include "game/UIGameResultForm.h"
#include "game/UIResultRankingItem.h"
#include "practice/ProgressCharts.h"
#include "practice/UIRecordForm.h"
#include "network/HttpComponent.h"
#include "network/protos/AccountProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "score/NotationPlayer.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/PersonalBest.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "support/AppHarness.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/widgets/HitErrorBar.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <functional>
#include <filesystem>
#include <set>
#include <thread>
#include <tuple>

namespace rp::test {
namespace {

class PlayAlongTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        ASSERT_NO_FATAL_FAILURE(mApp.Start(mUser.Path(), mServer.Url()));
        ASSERT_NO_FATAL_FAILURE(mApp.LogOnDemoPupil());
    }

    void TearDown() override { mApp.Stop(); }

    bool StepUntil(const std::function<bool()>& done, float seconds) { return mApp.StepUntil(done, seconds); }

    // Until every web request asked for so far has its reply and the screens have built from it.
    void Settle()
    {
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(StepUntil([] { return WebIdle(); }, 60));
            mApp->StepFrames(30);
        }
    }

    template<class F>
    F* Form(int32_t id)
    {
        return mApp.Form<F>(id);
    }

    void Click(const std::string& path) { mApp.Click(path); }

    double Now() { return mApp.Now(); }
    double SongTime() { return GameEntry::Audio->BgTime(); }

    // Steps the clock to the song time (whole frames, then the rest of one).
    void StepToSong(double target)
    {
        while (target - SongTime() > 1.0 / 60.0) mApp->StepFrame();
        const double rest = target - SongTime();
        if (rest > 0) ASSERT_TRUE(mApp->Driver()->Step(static_cast<float>(rest)));
    }

    void OpenSongList()
    {
        GameEntry::UI->OpenUIForm(UIFormId::UICourseSelect);
        ASSERT_TRUE(StepUntil([this] { return Form<UIFormBase>(UIFormId::UICourseSelect) != nullptr; }, 10));
        mApp->StepFrames(20);
        Click("UICourseSelect/Levels/BtnInitiation");
        ASSERT_TRUE(StepUntil(
            [this] {
                auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
                return list && !list->SongCards().empty();
            },
            10));
        mApp->StepFrames(30);
    }

    LoopbackServer mServer;
    ScratchDir mUser{"rp-play-user"};
    InProcessApp mApp;
};

TEST_F(PlayAlongTest, OneSongFromTheCourseListToTheResultAndBack)
{
    OpenSongList();
    auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
    ASSERT_NE(list, nullptr);
    const auto tab = list->musicType;
    // A new carousel opens on its first card.
    EXPECT_EQ(list->curCenterChildIndex, 0);
    EXPECT_NEAR(list->ContainerSong->Rect().anchoredPosition.x, list->childPos.front(), 0.5f);
    // A drag that ends nearer the second card snaps it to the middle.
    ASSERT_TRUE(mApp->Driver()->Drag("UIGameListForm/SongList", -220, 0));
    mApp->StepFrames(90);
    EXPECT_EQ(list->curCenterChildIndex, 1);
    EXPECT_NEAR(list->ContainerSong->Rect().anchoredPosition.x, list->childPos[1], 0.5f);
    list->SetCenterChild(0);
    mApp->StepFrames(90);
    EXPECT_NEAR(list->ContainerSong->Rect().anchoredPosition.x, list->childPos[0], 0.5f);
    const int32_t courseBuilds = list->CourseBuilds(), songBuilds = list->SongBuilds();
    UISongItem* first = list->SongCards().front().Get();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->item.unlock);
    const bool passedBefore = first->item.pass;
    const int32_t firstSong = first->item.musicId;
    // The input delay the user set (main menu, delay screen) moves every judged stroke later.
    GameEntry::Data->Cache()->MidiDelay = 20;
    const int32_t downloadsBefore = UIGameLoading::DownloadCount();
    Click(first->GetNode()->Path());

    // The loader brings the song and hands over to the level.
    ASSERT_TRUE(StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
    EXPECT_EQ(UIGameLoading::DownloadCount(), downloadsBefore + 2); // the score and its audio
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::GameLevel);
    ASSERT_TRUE(StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 10));
    AlienGameManager* manager = AlienGameManager::Instance();
    NotationPlayer* player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
    ASSERT_NE(player, nullptr);
    const int32_t total = player->TotalHits();
    ASSERT_GT(total, 4);

    // Strokes at the notes' times, every fourth note left out; the judged time of each stroke is
    // the time it was played, not the frame's.
    std::vector<float> judged;
    player->StrokeJudged = [&](float t) { judged.push_back(t); };
    std::vector<float> played;
    const float offset = player->StartOffset();
    int strokes = 0, misses = 0;
    for (int32_t k = 0; k < total; ++k) {
        const float noteTime = player->AllHits()[size_t(k)]->baseData->time;
        if (k % 4 == 3) {
            ++misses;
            continue;
        }
        StepToSong(noteTime + offset);
        if (k == 2)
            Click("UIAlienMainForm/TouchArea"); // a tap on the play area is a stroke too
        else
            VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
        played.push_back(noteTime);
        ++strokes;
        if (k == 1) {
            // A flam: a second stroke 12 ms after the first, on the same frame (8 ms or less
            // would be a double trigger, which the kit's filter drops).
            const auto stepped = mApp->Driver()->Step(0.012f);
            ASSERT_TRUE(stepped) << stepped.error();
            VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
            played.push_back(noteTime + 0.012f);
        }
        mApp->StepFrames(2);
    }
    ASSERT_TRUE(StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 120));
    ASSERT_EQ(judged.size(), played.size());
    float worst = 0;
    for (size_t i = 0; i < played.size(); ++i) worst = std::max(worst, std::fabs(judged[i] - played[i] - 0.020f));
    RecordProperty("worst_judged_minus_played_ms", std::to_string(worst * 1000));
    EXPECT_LT(worst, 0.001f);

    // Every stroke on time was perfect; the notes left out were missed and broke the combo. The
    // scene, and its manager, go when the result has opened.
    ASSERT_EQ(AlienGameManager::Instance(), manager);
    EXPECT_EQ(manager->PerfectCount(), strokes);
    EXPECT_EQ(manager->MissCount(), misses);
    EXPECT_EQ(manager->MaxComboCount(), 3);
    EXPECT_EQ(manager->RecordsSent(), 1);
    const int32_t passRate = manager->PassRate();
    EXPECT_EQ(passRate, strokes * 100 / total);
    mApp->StepFrames(2);
    EXPECT_EQ(AlienGameManager::Instance(), nullptr);

    auto* result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->Passrate->GetText(), std::to_string(passRate) + "%");
    const int32_t thresholds[] = {26, 56, 95, 97, 99};
    EXPECT_EQ(result->LitStars(), int(std::count_if(std::begin(thresholds), std::end(thresholds),
                                                    [&](int32_t t) { return passRate >= t; })));
    // The ranking marks the user's own row.
    ASSERT_TRUE(StepUntil([&] { return !result->Container->Children().empty(); }, 10));
    mApp->StepFrames(2);
    int own = 0;
    for (Node* row : result->Container->Children())
        if (auto* item = row->GetComponent<UIResultRankingItem>(); item && item->ImgRank->Sprite == item->Sprites[0])
            ++own;
    EXPECT_EQ(own, 1);

    const int litStars = result->LitStars();
    // Closing goes back through the world map to the song list, same tab, nothing rebuilt.
    Click("UIGameResultForm/Panel/BtnClose");
    ASSERT_TRUE(StepUntil([this] { return Form<UIGameListForm>(UIFormId::UIGameList) != nullptr; }, 10));
    Settle();
    list = Form<UIGameListForm>(UIFormId::UIGameList);
    EXPECT_EQ(GameEntry::Procedure->CurrProcedureState(), ProcedureState::WorldMap);
    EXPECT_EQ(list->musicType, tab);
    EXPECT_EQ(list->CourseBuilds(), courseBuilds);
    // Only a song list the server now answers differently (the song became passed) is rebuilt.
    EXPECT_EQ(list->SongBuilds() - songBuilds, list->MusicList.front().pass != passedBefore ? 1 : 0);
    // The card shows the best run's stars, whether the card was rebuilt or kept: this run's, or the
    // demo data's best on the server (96 %) that the ranking brought, whichever earned more.
    UISongItem* card = list->SongCards().front().Get();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->Stars->ActiveSelf());
    EXPECT_EQ(std::count_if(card->ListStar.begin(), card->ListStar.end(),
                            [&](const Ref<Image>& star) { return star && star->Sprite == card->ImgStarLight; }),
              std::max(litStars, PersonalBest::Stars(96)));
    EXPECT_FALSE(mApp->GetWorld().Scenes().IsLoaded("Scene_Alien1"));

    // The practice tab, then another course: the tab goes back to basic and the return is over.
    Click("UIGameListForm/Tabs/BtnPractice");
    EXPECT_EQ(list->musicType, MusicType::Practice);
    EXPECT_EQ(list->BtnPractice->GetNode()->GetComponent<Image>()->Sprite, list->ImgPracticeSelected);
    ASSERT_GE(list->ContainerCourse->Children().size(), 2u);
    EXPECT_TRUE(GameEntry::Data->Cache()->IsReturn);
    // The rows share one name, so the second is tapped through its own click.
    list->ContainerCourse->Children()[1]->GetComponent<UICourseItem>()->OnBtnClick();
    EXPECT_EQ(list->musicType, MusicType::Basic);
    EXPECT_FALSE(GameEntry::Data->Cache()->IsReturn);
    EXPECT_EQ(GameEntry::Data->Cache()->CourseId, list->CourseList[1].courseId);
    list->ContainerCourse->Children()[0]->GetComponent<UICourseItem>()->OnBtnClick();
    Settle();
    // Both courses' songs are asked for; the later reply wins.
    ASSERT_TRUE(StepUntil(
        [&] {
            return !list->SongCards().empty() && list->SongCards().front() &&
                   list->SongCards().front()->item.musicId == firstSong;
        },
        10));
    mApp->StepFrames(30);

    // The song is on the phone now: a second load asks the server for nothing.
    UISongItem* again = list->SongCards().front().Get();
    ASSERT_NE(again, nullptr);
    Click(again->GetNode()->Path());
    ASSERT_TRUE(StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
    EXPECT_EQ(UIGameLoading::DownloadCount(), downloadsBefore + 2);

    // The display, cached since the first song, plays the song afresh on recycled visuals.
    ASSERT_TRUE(StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 10));
    manager = AlienGameManager::Instance();
    player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
    EXPECT_EQ(player->TotalHits(), total);
    EXPECT_EQ(manager->TotalNodes(), total);
    EXPECT_EQ(manager->PerfectCount() + manager->MissCount(), 0);
    EXPECT_GT(player->LiveVisuals(), 0u);
    StepToSong(player->AllHits()[0]->baseData->time + offset + 0.5);
    EXPECT_EQ(manager->MissCount(), 1);
}

// Every stroke 30 ms late: the result says so and draws it, and the server keeps the summary with
// the record.
TEST_F(PlayAlongTest, EveryStrokeThirtyMillisecondsLateShowsOnTheResultAndStaysWithTheRecord)
{
    OpenSongList();
    auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
    ASSERT_NE(list, nullptr);
    UISongItem* first = list->SongCards().front().Get();
    ASSERT_NE(first, nullptr);
    GameEntry::Data->Cache()->MidiDelay = 0;
    Click(first->GetNode()->Path());
    ASSERT_TRUE(StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
    ASSERT_TRUE(StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 10));
    NotationPlayer* player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
    ASSERT_NE(player, nullptr);
    const float offset = player->StartOffset();
    const int32_t total = player->TotalHits();
    for (int32_t k = 0; k < total; ++k) {
        const auto& note = *player->AllHits()[size_t(k)]->baseData;
        if (note.isRoll) continue;
        StepToSong(note.time + offset + 0.030);
        VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
        mApp->StepFrames(2);
    }
    ASSERT_TRUE(StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 120));
    mApp->StepFrames(2);
    auto* result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->TxtTiming->GetText().rfind("平均晚 30 毫秒", 0), 0u) << result->TxtTiming->GetText();
    ASSERT_NE(result->HitErrors.Get(), nullptr);
    const auto& shares = result->HitErrors->BarShares();
    ASSERT_EQ(shares.size(), 30u);
    // 30 ms is a bin edge: the judged offsets sit a hair either side of it, never further.
    EXPECT_FLOAT_EQ(std::max(shares[17], shares[18]), 1.0f);
    for (size_t bin = 0; bin < shares.size(); ++bin)
        if (bin != 17 && bin != 18) EXPECT_EQ(shares[bin], 0.0f) << bin;
    EXPECT_NEAR(result->HitErrors->MeanAt(), 0.6f, 0.01f);

    // The upload has gone out and been answered: the song's line carries the summary.
    Settle();
    httplib::Client client(mServer.Url());
    auto got =
        client.Get(("/vq/game/myStatistics?userId=" + std::to_string(GameEntry::Data->User()->AccountId)).c_str());
    ASSERT_TRUE(got);
    const auto envelope = nlohmann::json::parse(got->body);
    const auto inner = nlohmann::json::parse(envelope["Value"].get<std::string>());
    bool found = false;
    for (int i = 0; i < inner.value("size", 0); ++i) {
        const auto& line = inner[std::to_string(i)];
        if (!line.contains("timingMean")) continue;
        found = true;
        EXPECT_NEAR(line["timingMean"].get<double>(), 30.0, 0.5);
        EXPECT_LT(line["timingSpread"].get<double>(), 1.0);
        EXPECT_EQ(line["timingHistogram"].get<std::string>().substr(0, 2), "0,");
    }
    EXPECT_TRUE(found) << inner.dump();

    // The records screen's charts show today's practice and the run's offset.
    Click("UIGameResultForm/Panel/BtnClose");
    ASSERT_TRUE(StepUntil([this] { return Form<UIGameListForm>(UIFormId::UIGameList) != nullptr; }, 10));
    GameEntry::UI->OpenUIForm(UIFormId::UIRecord);
    ASSERT_TRUE(StepUntil([this] { return Form<UIRecordForm>(UIFormId::UIRecord) != nullptr; }, 10));
    Settle();
    auto* records = Form<UIRecordForm>(UIFormId::UIRecord);
    ASSERT_NE(records, nullptr);
    ProgressCharts* charts = records->Charts.Get();
    ASSERT_NE(charts, nullptr);
    EXPECT_FALSE(charts->Empty());
    ASSERT_EQ(charts->DayShares().size(), 30u);
    EXPECT_FLOAT_EQ(charts->DayShares().back(), 1.0f) << "today is the busiest day";
    EXPECT_GE(charts->OffsetPoints(), 1u);
    EXPECT_NE(charts->Headline().find("已连续练习 1 天"), std::string::npos) << charts->Headline();
}

// A song played with a pause in the middle gives the counts of one played straight through; the
// result keeps the best score, and its retry plays the song again without a download. A restart
// sends nothing for the abandoned run; the back button asks before it ends the run.
TEST_F(PlayAlongTest, PauseResumeRestartQuitAndRetry)
{
    OpenSongList();
    auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
    ASSERT_NE(list, nullptr);
    Click(list->SongCards().front()->GetNode()->Path());
    ASSERT_TRUE(StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
    const int32_t downloads = UIGameLoading::DownloadCount();

    struct Counts {
        int32_t perfect = 0, good = 0, normal = 0, miss = 0, combo = 0;
        bool operator==(const Counts&) const = default;
    };
    // Strokes on every note but each fourth; with `pauseAfter` the level is paused after that
    // note for two seconds (strokes played meanwhile), then resumed through its count-in.
    auto play = [&](int pauseAfter) -> Counts {
        EXPECT_TRUE(
            StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 10));
        auto* hud = Form<UIAlienMainForm>(UIFormId::UIAlienMain);
        AlienGameManager* manager = AlienGameManager::Instance();
        NotationPlayer* player = hud->Player.Get();
        const float offset = player->StartOffset();
        const int32_t total = player->TotalHits();
        for (int32_t k = 0; k < total; ++k) {
            const float noteTime = player->AllHits()[size_t(k)]->baseData->time;
            if (k % 4 != 3) {
                StepToSong(noteTime + offset);
                VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
            }
            if (k != pauseAfter) continue;
            mApp->StepFrames(3);
            Click("UIAlienMainForm/Top/BtnPause");
            const float stoppedAt = GameEntry::Audio->BgTime();
            const int32_t judged = manager->HitedCount() + manager->MissCount();
            EXPECT_TRUE(hud->GoPause->ActiveSelf());
            mApp->StepFrames(60);
            VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
            mApp->StepFrames(60);
            EXPECT_FLOAT_EQ(GameEntry::Audio->BgTime(), stoppedAt) << "the music stands still";
            EXPECT_EQ(manager->HitedCount() + manager->MissCount(), judged) << "and so does judging";
            const int32_t clicks = hud->CountInClicks();
            Click("UIAlienMainForm/GoPause/Panel/Buttons/BtnResume");
            EXPECT_FALSE(hud->GoPause->ActiveSelf());
            EXPECT_EQ(hud->PauseState().State(), LevelPause::Phase::CountingIn);
            mApp->StepFrames(30);
            EXPECT_FLOAT_EQ(GameEntry::Audio->BgTime(), stoppedAt) << "the count-in comes first";
            EXPECT_TRUE(StepUntil([&] { return hud->PauseState().Running(); }, 10));
            EXPECT_EQ(hud->CountInClicks() - clicks, GameEntry::Data->Cache()->CurrNoteData->numerator);
            mApp->StepFrames(2);
            EXPECT_GT(GameEntry::Audio->BgTime(), stoppedAt);
        }
        EXPECT_TRUE(StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 120));
        EXPECT_EQ(manager->RecordsSent(), 1);
        return {manager->PerfectCount(), manager->GoodCount(), manager->NormalCount(), manager->MissCount(),
                manager->MaxComboCount()};
    };

    const Counts straight = play(-1);
    EXPECT_GT(straight.perfect, 0);
    EXPECT_GT(straight.miss, 0);
    mApp->StepFrames(30);
    auto* result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    // The device has no best of its own yet, but the server's demo data gives the pupil one: once
    // the ranking is in, the line names the server's best, not this run as a first one.
    const std::string firstLine = result->TxtBest->GetText();
    EXPECT_TRUE(firstLine.find("首次完成") != std::string::npos || firstLine.find("最好成绩 92") != std::string::npos)
        << firstLine;
    Settle();
    mApp->StepFrames(30);
    const int32_t serversBest = 92;
    ASSERT_GT(serversBest, int(2.0f * straight.perfect)) << "the demo data's best is above this run";
    EXPECT_NE(result->TxtBest->GetText().find("最好成绩 " + std::to_string(serversBest)), std::string::npos)
        << result->TxtBest->GetText();
    EXPECT_EQ(result->TxtBest->GetText().find("首次完成"), std::string::npos) << result->TxtBest->GetText();

    // Retry: the same song from the session's copy, paused half-way.
    Log::Capture requests;
    Click("UIGameResultForm/Panel/BtnRetry");
    ASSERT_TRUE(StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
    const Counts paused = play(7);
    Settle();
    // The kept result form asks for the ranking only once the play's record has its reply, so
    // the ranking counts this play.
    const auto lines = requests.Texts(LogLevel::Info);
    // The last of each: the first result's ranking may still have been on its way at the retry.
    auto lineOf = [&](const char* what, const char* path) {
        long found = -1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(what) != std::string::npos && lines[i].find(path) != std::string::npos) found = long(i);
        return found;
    };
    const long recordAnswered = lineOf("接收消息", "/vq/game/addRecord");
    // A GET logs its reply only; one request is out at a time, so its reply tells its place.
    const long rankAsked = lineOf("接收消息", "/vq/game/course/music/rank");
    ASSERT_GE(recordAnswered, 0);
    ASSERT_GE(rankAsked, 0);
    EXPECT_GT(rankAsked, recordAnswered);
    EXPECT_EQ(UIGameLoading::DownloadCount(), downloads);
    EXPECT_TRUE(paused == straight) << paused.perfect << "/" << paused.miss << " against " << straight.perfect << "/"
                                    << straight.miss;
    mApp->StepFrames(30);
    result = Form<UIGameResultForm>(UIFormId::UIGameResult);
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->TxtBest->GetText().find("最好成绩 " + std::to_string(serversBest)), std::string::npos)
        << result->TxtBest->GetText();

    // A third go: a restart clears the counts and sends nothing; the back button asks first.
    Click("UIGameResultForm/Panel/BtnRetry");
    ASSERT_TRUE(StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 30));
    AlienGameManager* manager = AlienGameManager::Instance();
    NotationPlayer* player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
    StepToSong(player->AllHits()[0]->baseData->time + player->StartOffset());
    VirtualMidiInput::Shared().NoteOnAt(9, 38, 100, Now());
    mApp->StepFrames(3);
    EXPECT_EQ(manager->PerfectCount(), 1);
    // The window losing its focus pauses as the button does.
    GameEntry::Event->CommonEvent->Dispatch(SysEventId::ApplicationFocusLost);
    EXPECT_TRUE(manager->Paused());
    EXPECT_TRUE(Form<UIAlienMainForm>(UIFormId::UIAlienMain)->GoPause->ActiveSelf());
    mApp->StepFrames(2);
    Click("UIAlienMainForm/GoPause/Panel/Buttons/BtnRestart");
    EXPECT_EQ(manager->PerfectCount(), 0);
    ASSERT_TRUE(StepUntil([&] { return manager->isStart && GameEntry::Audio->BgTime() > 0.1f; }, 10));
    EXPECT_LT(GameEntry::Audio->BgTime(), 1.0f) << "the song starts again";
    EXPECT_EQ(manager->RecordsSent(), 0);
    mApp->StepFrames(30);
    Click("UIAlienMainForm/Top/BtnBack");
    mApp->StepFrames(30);
    EXPECT_FALSE(manager->Level()->Completed()) << "the back button asks first";
    EXPECT_TRUE(manager->Paused());
    Click("UIDialogForm/Panel/Buttons/BtnConfitm");
    ASSERT_TRUE(StepUntil([this] { return Form<UIGameResultForm>(UIFormId::UIGameResult) != nullptr; }, 10));
    EXPECT_EQ(manager->RecordsSent(), 1);
}

// The same road as a person would script it: the shipped script, run by the program, through the
// log-on form and the main menu, writes a picture of every stage.
TEST(PlayAlongScript, TheShippedScriptPlaysOneSongHeadlessAndPicturesEveryStage)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty());
    ScratchDir dir("rp-play-script");
    const auto config = dir.Write("config.json", "{\"Http\": {\"WebAccountUrl\": \"" + server.Url() +
                                                     "\", \"TestWebAccountUrl\": \"" + server.Url() + "\"}}");
    const auto shots = dir / "shots";
    const ProgramRun run = RunRhythmpad({"--script", std::string(RP_TEST_DATA) + "/scripts/play-one-song.txt",
                                         "--screenshot", shots.string(), "--config", config.string(), "--user-dir",
                                         (dir / "user").string(), "--data-dir", RP_BUILD_DATA});
    ASSERT_EQ(run.ExitCode, 0) << run.Output << "\nserver: " << server.Output();
    for (const char* name : {"1-course-list", "2-song-list", "3-loader", "4-level", "5-result", "6-song-list-again"}) {
        const Picture picture = ReadPng(shots / (std::string(name) + ".png"));
        EXPECT_EQ(picture.Width, 720) << name;
        EXPECT_GT(picture.DistinctColours(), 20u) << name;
    }
}

// The pause-and-retry script at the phone's shape and in a landscape window: pictures of the level
// mid-song, the pause panel, the result with the best score and the retried level, kept in the
// build folder's screenshots/pause-and-retry.
TEST(PlayAlongScript, PauseAndRetryAtTwoShapes)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty());
    const std::filesystem::path out =
        std::filesystem::path(RP_BUILD_DATA).lexically_normal().parent_path() / "screenshots" / "pause-and-retry";
    for (auto [w, h, name] : {std::tuple{720, 1280, "portrait"}, std::tuple{1280, 720, "landscape"}}) {
        SCOPED_TRACE(name);
        ScratchDir dir("rp-pause-script");
        const auto config = dir.Write("config.json", "{\"Http\": {\"WebAccountUrl\": \"" + server.Url() +
                                                         "\", \"TestWebAccountUrl\": \"" + server.Url() + "\"}}");
        const auto shots = out / name;
        std::filesystem::remove_all(shots);
        const ProgramRun run = RunRhythmpad({"--size", std::to_string(w) + "," + std::to_string(h), "--script",
                                             std::string(RP_TEST_DATA) + "/scripts/pause-and-retry.txt", "--screenshot",
                                             shots.string(), "--config", config.string(), "--user-dir",
                                             (dir / "user").string(), "--data-dir", RP_BUILD_DATA});
        ASSERT_EQ(run.ExitCode, 0) << run.Output << "\nserver: " << server.Output();
        for (const char* shot : {"1-level-mid-song", "2-pause-panel", "3-result-best", "4-level-retry"}) {
            const Picture picture = ReadPng(shots / (std::string(shot) + ".png"));
            EXPECT_EQ(picture.Width, w) << shot;
            EXPECT_EQ(picture.Height, h) << shot;
            EXPECT_GT(picture.DistinctColours(), 20u) << shot;
        }
        // The stage reaches the window's edges at its own aspect, under the level and the result:
        // sky and hills, not a flat fill.
        for (const char* shot : {"1-level-mid-song", "3-result-best"}) {
            const Picture picture = ReadPng(shots / (std::string(shot) + ".png"));
            for (int x : {2, w - 3}) {
                std::set<uint32_t> column;
                for (int y = h / 2; y < h; ++y) column.insert(picture.Pixels[size_t(y) * size_t(w) + size_t(x)]);
                EXPECT_GE(column.size(), 3u) << shot << ", column " << x;
            }
        }
    }
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

class CourseLevelLockTest : public PlayAlongTest {};

TEST_F(CourseLevelLockTest, ALockedLevelSaysWhatUnlocksItAndOpensNothing)
{
    GameEntry::UI->OpenUIForm(UIFormId::UICourseSelect);
    ASSERT_TRUE(StepUntil([this] { return Form<UIFormBase>(UIFormId::UICourseSelect) != nullptr; }, 10));
    Settle();
    // The demo pupil has not completed the first level: the second is locked, and says so.
    ASSERT_TRUE(*mApp->Driver()->Active("UICourseSelect/Levels/BtnPrimary/ImgLock"));
    ASSERT_FALSE(*mApp->Driver()->Active("UICourseSelect/Levels/BtnInitiation/ImgLock"));
    Click("UICourseSelect/Levels/BtnPrimary");
    mApp->StepFrames(30);
    EXPECT_FALSE(GameEntry::UI->Manager().IsOpen(UIFormId::UIGameList)) << "a locked level opens nothing";
    auto tip = mApp->Driver()->Text("UITipForm/Toast/TxtContent");
    ASSERT_TRUE(tip) << tip.error();
    EXPECT_EQ(*tip, "尚未解锁!完成“启蒙”的全部课程后解锁");
    // An open level opens its courses.
    GameEntry::UI->HideUIForm(UIFormId::UITip);
    mApp->StepFrames(60);
    Click("UICourseSelect/Levels/BtnInitiation");
    EXPECT_TRUE(StepUntil([this] { return Form<UIGameListForm>(UIFormId::UIGameList) != nullptr; }, 10));
}

} // namespace
} // namespace rp::test
