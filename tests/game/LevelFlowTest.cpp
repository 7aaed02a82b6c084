// The level around the song on the virtual clock: it starts when the music plays, steps its
// progress by whole percents, keeps the play time of the last step, turns touches into strokes
// only while the song runs, and completes once when the music stops.

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/AudioComponent.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/StrokeStamp.h"
#include "framework/UIEventId.h"
#include "game/AlienGameManager.h"
#include "game/AlienLevel.h"
#include "platform/audio/VirtualAudioService.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rp::test {
namespace {

class LevelFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AudioService::Install(std::make_unique<VirtualAudioService>());
        mHost = std::make_unique<HeadlessHost>();
        mEvents = Node::Create("Event")->AddComponent<EventComponent>();
        GameEntry::Event = mEvents;
        mAudio = Node::Create("Audio")->AddComponent<AudioComponent>();
        GameEntry::Audio = mAudio;
        for (uint16_t id : {UIEventId::UpdateSongTime, UIEventId::SongStart, UIEventId::UpdateAlienMain,
                            GameEventId::GameMidiEventNoteOn})
            mEvents->CommonEvent->AddEventListener(
                id, CommonEvent::HandlerType(HandlerToken(uintptr_t(id)), [this, id](const EventUserData& d) {
                    mRaised.push_back(id);
                    if (id == UIEventId::UpdateSongTime) mProgress.push_back(AlienGameManager::Instance()->Progress());
                    if (id == GameEventId::GameMidiEventNoteOn)
                        mStamps.push_back(StrokeStamp::Get(d.Params()).value_or(-1));
                }));
        mManager = Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
        mHost->StepFrames(1);
    }

    void TearDown() override { mHost.reset(); }

    void Play(double seconds)
    {
        auto& audio = dynamic_cast<VirtualAudioService&>(AudioService::Get());
        mAudio->PlayBGM(audio.MakeClip("song", seconds), 1);
    }
    int Count(uint16_t id) const { return int(std::count(mRaised.begin(), mRaised.end(), id)); }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    EventComponent* mEvents = nullptr;
    AudioComponent* mAudio = nullptr;
    AlienGameManager* mManager = nullptr;
    std::vector<uint16_t> mRaised;
    std::vector<int32_t> mProgress;
    std::vector<double> mStamps;
};

TEST_F(LevelFlowTest, ASongStepsByWholePercentsAndEndsOnce)
{
    ASSERT_NE(mManager->Level(), nullptr);
    EXPECT_EQ(Count(UIEventId::UpdateAlienMain), 1);
    Play(200);
    mHost->RunFor(1.0f / 30);
    EXPECT_TRUE(mManager->isStart);
    EXPECT_EQ(Count(UIEventId::SongStart), 1);
    mHost->RunFor(201);
    EXPECT_FALSE(mManager->isStart);
    ASSERT_TRUE(mManager->Level()->Completed());
    EXPECT_EQ(Count(UIEventId::SongStart), 1);
    // 0, 1, ..., 99: one event a step, in order.
    ASSERT_EQ(mProgress.size(), 100u);
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(mProgress[size_t(i)], i);
    // The time of the last step seen, not the clip's end.
    EXPECT_NEAR(mManager->Time(), 198.0, 1.0 / 60 + 1e-3);
    // A second stop completes nothing more.
    mHost->RunFor(2);
    EXPECT_EQ(Count(UIEventId::SongStart), 1);
}

TEST_F(LevelFlowTest, TheBackButtonHalfwayCompletesTheLevelWithTheCountsSoFar)
{
    Play(60);
    mHost->RunFor(0.5f);
    mManager->SetPerfectCount(mManager->PerfectCount() + 1);
    mHost->RunFor(29.5f);
    mAudio->SetNull(); // what the display's back button does
    mHost->RunFor(0.1f);
    ASSERT_TRUE(mManager->Level()->Completed());
    EXPECT_EQ(mManager->PerfectCount(), 1);
    // The time of the last whole percent passed (one percent is 0.6 s here).
    EXPECT_GT(mManager->Time(), 29.3f);
    EXPECT_LE(mManager->Time(), 30.0f + 1e-3f);
}

TEST_F(LevelFlowTest, TouchesAreStrokesOnlyWhileTheSongRunsAndCarryTheirTime)
{
    mManager->TouchBegan();
    mHost->RunFor(0.1f);
    EXPECT_EQ(Count(GameEventId::GameMidiEventNoteOn), 0);
    Play(10);
    mHost->RunFor(0.5f);
    const double touchedAt = mHost->GetWorld().GetClock().Now();
    mManager->TouchBegan();
    mManager->TouchBegan();
    mHost->StepFrames(1);
    ASSERT_EQ(Count(GameEventId::GameMidiEventNoteOn), 2);
    // The time the touch came, not the frame that handed it on.
    EXPECT_NEAR(mStamps[0], touchedAt, 1e-6);
    EXPECT_LT(mStamps[0], mHost->GetWorld().GetClock().Now());
    mHost->StepFrames(5);
    EXPECT_EQ(Count(GameEventId::GameMidiEventNoteOn), 2);
}

} // namespace
} // namespace rp::test
