// The notation player over a loop and in wait mode, its song clock set by hand: the host's song
// time runs on across the loop's seam (a loop's length more each time round).
#include "PlayerFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace rp::test {
namespace {

// 4/4 at 120 BPM: a bar lasts two seconds. Bar 1: quarters at 0, 0.5 and 1, an eighth at 1.5 and
// sixteenths at 1.75 and 1.875 (its window reaches past the bar line); bar 2: four quarters.
class LoopPlayerTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        Build(Notes({{38, 480},
                     {38, 480},
                     {38, 480},
                     {38, 240},
                     {38, 120},
                     {38, 120},
                     {38, 480},
                     {38, 480},
                     {38, 480},
                     {38, 480}}));
        mPlayer->PassCompleted = [this] { mClosed.emplace_back(mManager->HitedCount(), mManager->MissCount()); };
        mPlayer->StrokeJudged = [this](float t) { mJudged.push_back(t); };
        mPlayer->Play();
    }
    // A stroke at `t`, judged in the frame at `t`.
    void StrokeAt(double t)
    {
        mPlayer->QueueStroke();
        FrameAt(t);
    }
    std::vector<std::pair<int32_t, int32_t>> mClosed; // hits and misses so far at each pass's end
    std::vector<float> mJudged;
};

TEST_F(LoopPlayerTest, EachPassJudgesTheLoopsNotesAfreshAcrossTheSeam)
{
    mPlayer->SetLoop(0.0f, 2.0f);
    ASSERT_TRUE(mPlayer->Looping());
    ASSERT_EQ(mPlayer->LoopNotes(), 6) << "bar 2's notes are not in the loop";
    struct Row {
        double at;    // the host's song time
        float judged; // the time within the pass
        int32_t perfect, good, normal, miss, passes;
    };
    const Row rows[] = {
        // Pass 1 with every note; the last stroke comes after the seam, late for the last note.
        {0.0, 0.0f, 1, 0, 0, 0, 0},
        {0.5, 0.5f, 2, 0, 0, 0, 0},
        {1.0, 1.0f, 3, 0, 0, 0, 0},
        {1.5, 1.5f, 4, 0, 0, 0, 0},
        {1.75, 1.75f, 5, 0, 0, 0, 0},
        {2.01, 2.01f, 5, 0, 1, 0, 1},
        // Pass 2: its first note just late, two notes left out (missed as their windows close).
        {2.02, 0.02f, 6, 0, 1, 0, 1},
        {3.2, 1.2f, 6, 0, 1, 2, 1}, // early for the eighth by 0.3 s: ignored
        {3.5, 1.5f, 7, 0, 1, 2, 1},
        {3.75, 1.75f, 8, 0, 1, 2, 1},
        {3.875, 1.875f, 9, 0, 1, 2, 2},
        // A stroke before the next seam is early for pass 3's first note.
        {3.97, -0.03f, 10, 0, 1, 2, 2},
    };
    for (const Row& r : rows) {
        StrokeAt(r.at);
        SCOPED_TRACE(r.at);
        ASSERT_FALSE(mJudged.empty());
        EXPECT_NEAR(mJudged.back(), r.judged, 1e-4);
        EXPECT_EQ(mManager->PerfectCount(), r.perfect);
        EXPECT_EQ(mManager->GoodCount(), r.good);
        EXPECT_EQ(mManager->NormalCount(), r.normal);
        EXPECT_EQ(mManager->MissCount(), r.miss);
        EXPECT_EQ(mPlayer->PassesDone(), r.passes);
    }
    ASSERT_EQ(mClosed.size(), 2u);
    EXPECT_EQ(mClosed[0], std::make_pair(6, 0));
    EXPECT_EQ(mClosed[1], std::make_pair(10, 2));
    EXPECT_EQ(mPlayer->WillHits().size(), 5u) << "pass 3 waits for its other notes";

    // The staff shows the loop's place, not the running song time.
    FrameAt(4.5);
    EXPECT_FLOAT_EQ(mPlayer->Speed() * 0.5f, mPlayer->startX - mPlayer->connect->Rect().anchoredPosition.x);
}

TEST_F(LoopPlayerTest, ClearingTheLoopLeavesTheRestOfTheSongToPlay)
{
    mPlayer->SetLoop(0.0f, 2.0f);
    StrokeAt(0.0);
    FrameAt(2.2); // pass 2, 0.2 s in
    mPlayer->ClearLoop();
    EXPECT_FALSE(mPlayer->Looping());
    // The notes after where the loop stood: five of bar 1 and bar 2's four.
    ASSERT_EQ(mPlayer->WillHits().size(), 9u);
    EXPECT_FLOAT_EQ(mPlayer->WillHits().front()->baseData->time, 0.5f);
    // The host's song time is the music's own again.
    StrokeAt(0.5);
    EXPECT_NEAR(mJudged.back(), 0.5f, 1e-6);
    EXPECT_EQ(mManager->PerfectCount(), 2);
}

TEST_F(LoopPlayerTest, WaitModeStopsAtEachNoteAndAnyStrokeThereIsPerfect)
{
    std::vector<std::pair<bool, double>> held;
    mPlayer->Held = [&](bool on, double overshoot) { held.emplace_back(on, overshoot); };
    mPlayer->SetWaitForStrokes(true);
    FrameAt(0.016);
    ASSERT_TRUE(mPlayer->Holding());
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(held[0].first);
    EXPECT_NEAR(held[0].second, 0.016, 1e-6) << "the host sets the music back by the overshoot";
    // However long nobody plays, nothing is missed.
    FrameAt(0.0);
    FrameAt(0.0);
    EXPECT_EQ(mManager->MissCount(), 0);
    StrokeAt(0.0);
    EXPECT_EQ(mManager->PerfectCount(), 1);
    EXPECT_FALSE(mPlayer->Holding());
    ASSERT_EQ(held.size(), 2u);
    EXPECT_FALSE(held[1].first);
    // A stroke just ahead of the next note takes it without a stop; one far ahead counts for none.
    StrokeAt(0.4);
    EXPECT_EQ(mManager->PerfectCount(), 2);
    StrokeAt(0.6);
    EXPECT_EQ(mManager->PerfectCount(), 2);
    FrameAt(5.0); // past the note at 1 s: held, not missed
    EXPECT_TRUE(mPlayer->Holding());
    EXPECT_EQ(mManager->MissCount(), 0);
    StrokeAt(5.0);
    EXPECT_EQ(mManager->PerfectCount(), 3);
    EXPECT_EQ(mManager->GoodCount() + mManager->NormalCount(), 0);
    // Off again: notes pass unplayed and are missed.
    mPlayer->SetWaitForStrokes(false);
    FrameAt(5.0);
    EXPECT_GE(mManager->MissCount(), 1);
}

} // namespace
} // namespace rp::test
