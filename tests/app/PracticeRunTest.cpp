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

#include <functional>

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
        ASSERT_NO_FATAL_FAILURE(mApp.Start(mUser.Path(), mServer.Url()));
        AccountLogonProto proto;
        proto.Mobile = "13800000000";
        proto.Pwd = "rhythm123";
        bool done = false;
        GameEntry::Http->SendProto(proto, [&](HttpCallBackArgs& args) {
            RetValue::Pass(args, [&](const std::optional<std::string>& value) {
                RetAccountLogonProto::GetEntity(value, [&](const RetAccountLogonProto& r) {
                    GameEntry::Data->User()->AccountId = r.UserId;
                    GameEntry::Data->User()->AccountEntity.Id = r.UserId;
                });
            });
            done = true;
        });
        ASSERT_TRUE(mApp.StepUntil([&] { return done; }, 120));
        ASSERT_GT(GameEntry::Data->User()->AccountId, 0);
        GameEntry::Procedure->ChangeState(ProcedureState::WorldMap);
    }
    void TearDown() override { mApp.Stop(); }

    template<class F>
    F* Form(int32_t id)
    {
        return dynamic_cast<F*>(GameEntry::UI->Manager().GetOpenForm(id));
    }
    void Click(const std::string& path)
    {
        auto clicked = mApp->Driver()->Click(path);
        ASSERT_TRUE(clicked) << clicked.error();
    }
    double Now() { return mApp->GetWorld().GetClock().Now(); }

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

    // Plays the song list's first song with a stroke on every note, `factor` of the song's speed:
    // the strokes fall at the score's times divided by it on the real clock.
    void PlayFirstSong(double factor, RunCounts& counts)
    {
        auto* list = Form<UIGameListForm>(UIFormId::UIGameList);
        ASSERT_NE(list, nullptr);
        UISongItem* card = list->SongCards().front().Get();
        ASSERT_NE(card, nullptr);
        Click(card->GetNode()->Path());
        ASSERT_TRUE(mApp.StepUntil([this] { return Form<UIAlienMainForm>(UIFormId::UIAlienMain) != nullptr; }, 30));
        ASSERT_TRUE(
            mApp.StepUntil([] { return AlienGameManager::Instance() && AlienGameManager::Instance()->isStart; }, 10));
        AlienGameManager* manager = AlienGameManager::Instance();
        NotationPlayer* player = Form<UIAlienMainForm>(UIFormId::UIAlienMain)->Player.Get();
        ASSERT_NE(player, nullptr);
        EXPECT_DOUBLE_EQ(GameEntry::Audio->BgSpeed(), factor);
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
