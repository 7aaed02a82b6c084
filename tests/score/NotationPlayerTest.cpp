#include "support/DrumFixtures.h"
#include "PlayerFixture.h"

#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/GameEventId.h"
#include "framework/StrokeStamp.h"
#include "device/kit/StrokeFilter.h"
#include "midi/MidiImport.h"
#include "score/GlyphNote.h"

#include <cmath>

namespace rp::test {
namespace {

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// Sends a stroke the way a drum pad would reach the player, through the event component. The event
// carries a pointer to a local, so handlers must be done with it before this returns. Nothing is
// judged until the next frame.
void NoteOn(EventComponent* events, int channel = 9, int note = 38, int velocity = 100)
{
    BaseParams params;
    params.SetInt(channel, note, velocity);
    events->CommonEvent->Dispatch(GameEventId::GameMidiEventNoteOn, EventUserData(&params));
}

TEST_F(PlayerTest, TimingFourFour)
{
    Build(Notes({{38, 480}}), 4, 4, 120, 0.5f);
    // A quarter is 480 ticks and lasts 0.5 s at 120 BPM, so one tick is 1/960 s. It is 256 units
    // wide, so two quarters per second give a speed of 512.
    EXPECT_FLOAT_EQ(mPlayer->Tick2Second(), 1.0f / 960.0f);
    EXPECT_FLOAT_EQ(mPlayer->Speed(), 512.0f);
    EXPECT_FLOAT_EQ(mPlayer->StartOffset(), 0.5f);
    // The first note starts speed x offset right of the judgement line.
    EXPECT_FLOAT_EQ(mPlayer->connect->Rect().anchoredPosition.x, 100.0f + 256.0f);
    EXPECT_EQ(mPlayer->TotalHits(), 1);
}

TEST_F(PlayerTest, TimingTable)
{
    // The tempo counts beats of the denominator, so a beat always lasts 0.5 s here while its ticks
    // and width shrink. For 8 a beat is 240 ticks and 128 units, giving 0.5 / 240 s per tick and a
    // speed of 256.
    struct Row {
        int denominator;
        float tick2second;
        float speed;
    };
    // 120 BPM: b = 0.5 s.
    const Row table[] = {{1, 0.5f / 1920, 2 * 1024}, {2, 0.5f / 960, 2 * 512}, {4, 0.5f / 480, 2 * 256},
                         {8, 0.5f / 240, 2 * 128},   {16, 0.5f / 120, 2 * 64}, {32, 0.5f / 60, 2 * 32}};
    for (const auto& row : table) {
        Build(Notes({{38, 480}}), 4, row.denominator);
        EXPECT_FLOAT_EQ(mPlayer->Tick2Second(), row.tick2second) << row.denominator;
        EXPECT_FLOAT_EQ(mPlayer->Speed(), row.speed) << row.denominator;
    }
    // An unsupported denominator stops the scroll and keeps the previous seconds per tick.
    Build(Notes({{38, 480}}), 4, 3);
    EXPECT_FLOAT_EQ(mPlayer->Speed(), 0.0f);
    // The value kept is that of the table's last row, denominator 32, so this check depends on the
    // row order above.
    EXPECT_FLOAT_EQ(mPlayer->Tick2Second(), 0.5f / 60);
}

TEST_F(PlayerTest, ScoreWithoutTempoDoesNotScroll)
{
    // Only Build gets the zero tempo. Notes keeps its default of 120, because it divides by the
    // tempo and would otherwise write times that are not finite.
    Build(Notes({{38, 480}}), 4, 4, 0);
    EXPECT_EQ(mPlayer->Speed(), 0.0f);
    EXPECT_TRUE(std::isfinite(mPlayer->Tick2Second()));
}

TEST_F(PlayerTest, SixEightBeamsInDottedQuarters)
{
    // Notes and Build take the tempo and denominator separately, and both must be told 8 for the
    // note times to match the score. The beam group is 720 ticks, three eighths, so six eighths
    // form two groups. A 0 in a glyph name marks the side where the group ends.
    Build(Notes({{38, 240}, {38, 240}, {38, 240}, {38, 240}, {38, 240}, {38, 240}}, 120, 8), 6, 8);
    EXPECT_FLOAT_EQ(mPlayer->Speed(), 256.0f);
    const char* expected[] = {"_0_8", "_8_8", "_8_0", "_0_8", "_8_8", "_8_0"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Visual(i)->ShownGlyph(), expected[i]) << i;
        EXPECT_EQ(Visual(i)->ConnectBase, 720);
    }
}

TEST_F(PlayerTest, BeamingInFourFour)
{
    // Two eighths and a quarter; two quarters; a quarter, an eighth, two quarters, an eighth.
    Build(Notes({{38, 240},
                 {38, 240},
                 {38, 480},
                 {38, 480},
                 {38, 480},
                 {38, 480},
                 {38, 240},
                 {38, 480},
                 {38, 480},
                 {38, 240}}));
    EXPECT_EQ(Visual(0)->ShownGlyph(), "_0_8");
    EXPECT_EQ(Visual(1)->ShownGlyph(), "_8_0");
    EXPECT_EQ(Visual(2)->ShownGlyph(), "_4_4");
    EXPECT_FALSE(Visual(2)->connectR);
    EXPECT_FALSE(Visual(3)->connectL);
    ASSERT_EQ(mPlayer->Visuals()[5].Get(), nullptr); // bar line
    EXPECT_EQ(Visual(7)->ShownGlyph(), "_8_");
    EXPECT_EQ(Visual(10)->ShownGlyph(), "_8_"); // after a quarter, before the bar line
    EXPECT_EQ(Visual(0)->connectTick(), 240);
    EXPECT_EQ(Visual(1)->connectTick(), 480);
}

TEST_F(PlayerTest, SixteenthAndThirtySecondBeams)
{
    Build(Notes({{38, 120}, {38, 120}, {38, 240}, {38, 60}, {38, 60}, {38, 120}, {38, 240}}));
    EXPECT_EQ(Visual(0)->ShownGlyph(), "_0_16");
    EXPECT_EQ(Visual(1)->ShownGlyph(), "_16_8");
    EXPECT_EQ(Visual(2)->ShownGlyph(), "_8_0");
    EXPECT_EQ(Visual(3)->ShownGlyph(), "_0_32");
    EXPECT_EQ(Visual(4)->ShownGlyph(), "_32_16");
    EXPECT_EQ(Visual(5)->ShownGlyph(), "_16_16"); // after a thirty-second
    EXPECT_EQ(Visual(6)->ShownGlyph(), "_8_0");
}

TEST(NoteGlyphs, BothWaysTables)
{
    struct Row {
        int previous, next;
        const char* n16;
        const char* n32;
    };
    const Row table[] = {
        {80, 240, "_16_8", "_16_32"},  {120, 120, "_16_16", "_16_32"},
        {180, 160, "_16_8", "_16_32"}, {60, 120, "_16_16", "_32_16"},
        {60, 60, "_16_16", "_32_32"},  {60, 360, "_16_16", "_32_8"},
        {240, 60, "_8_16", "_8_32"},   {480, 60, "", ""},
    };
    for (const auto& r : table) {
        EXPECT_EQ(Note_16::ChooseGlyph(Piece::Note, Beam::Both, r.previous, r.next), r.n16)
            << r.previous << " " << r.next;
        EXPECT_EQ(Note_32::ChooseGlyph(Piece::Note, Beam::Both, r.previous, r.next), r.n32)
            << r.previous << " " << r.next;
    }
    EXPECT_EQ(Note_8::ChooseGlyph(Piece::Rest, Beam::Both, 240, 240), "_null");
    EXPECT_EQ(Note_16::ChooseGlyph(Piece::Note, Beam::Left, 0, 0), "_16_0");
    EXPECT_EQ(Note_32::ChooseGlyph(Piece::Note, Beam::None, 0, 0), "_32_");
}

TEST_F(PlayerTest, WidthsFollowTheLengths)
{
    Build(Notes({{38, 360}, {38, 120}, {38, 160}, {38, 160}, {38, 160}, {0, 480}, {38, 320}, {38, 320}, {38, 320}}));
    EXPECT_FLOAT_EQ(Visual(0)->Width(), 192.0f);
    EXPECT_FLOAT_EQ(Visual(1)->Width(), 64.0f);
    EXPECT_NEAR(Visual(2)->Width(), 128.0f * 2 / 3, 1e-4);
    // Pieces sit side by side in tick proportion: x = ticks x 256 / 480.
    EXPECT_NEAR(Visual(3)->GetNode()->Rect().anchoredPosition.x, 640 * 256.0f / 480, 1e-3);
    EXPECT_NEAR(Visual(5)->GetNode()->Rect().anchoredPosition.x, 960 * 256.0f / 480, 1e-3);
    EXPECT_TRUE(Visual(0)->isF);
    EXPECT_TRUE(Visual(0)->point->ActiveSelf());
    EXPECT_FALSE(Visual(5)->isShowBullet); // the rest
}

TEST_F(PlayerTest, TiedNoteIsOneBlock)
{
    // 1680 ticks, then 600 across the bar: 240 (tie start), bar line, 360 (tie end).
    Build(Notes({{38, 960}, {38, 480}, {38, 240}, {38, 600}, {38, 480}}));
    ASSERT_EQ(mPlayer->TotalHits(), 5);
    const auto& tied = mPlayer->AllHits()[3];
    ASSERT_EQ(tied->uiElements.size(), 2u);
    EXPECT_EQ(tied->uiElements[0].Get(), Visual(3));
    EXPECT_EQ(tied->uiElements[1].Get(), Visual(5));
    EXPECT_EQ(Visual(3)->to.Get(), Visual(5));
    const float dx = Visual(5)->GetNode()->Rect().anchoredPosition.x - Visual(3)->GetNode()->Rect().anchoredPosition.x;
    EXPECT_TRUE(Visual(3)->connectLine->ActiveSelf());
    EXPECT_FLOAT_EQ(Visual(3)->connectLine->Rect().sizeDelta.x, std::fabs(dx) + 32);

    // One stroke at the tied note's time colours both pieces.
    const float noteTime = tied->baseData->time;
    for (int k = 0; k < 3; ++k) mPlayer->AllHits()[k]->Hit(true);
    mPlayer->Play();
    // Strike the first three on time, then the tied note.
    for (int k = 0; k < 4; ++k) {
        const float t = mPlayer->WillHits().front()->baseData->time;
        NoteOn(mEvents);
        FrameAt(t);
    }
    EXPECT_EQ(mManager->PerfectCount(), 4);
    EXPECT_EQ(mPlayer->WillHits().size(), 1u);
    EXPECT_FLOAT_EQ(mPlayer->BeenHits().back()->baseData->time, noteTime);
    for (size_t i : {size_t(3), size_t(5)}) {
        EXPECT_EQ(Visual(i)->ShownGlyph(), i == 3 ? "_8_0" : "_8_");
        EXPECT_EQ(ColorOf(Visual(i)->GetNode()->Find(Visual(i)->ShownGlyph() + "/head")), kGreen) << i;
        EXPECT_TRUE(Visual(i)->GetNode()->Find(Visual(i)->ShownGlyph())->ActiveSelf());
    }
}

TEST_F(PlayerTest, TripletsMakeThreeBlocksAndOneBracket)
{
    Build(Notes({{38, 160}, {38, 160}, {38, 160}}));
    // A bracket only groups the notes for drawing. Each one stays a block of its own, unlike a
    // tie, which merges its pieces.
    EXPECT_EQ(mPlayer->TotalHits(), 3);
    EXPECT_EQ(Visual(0)->to3.Get(), Visual(2));
    EXPECT_EQ(Visual(1)->to3.Get(), nullptr);
    EXPECT_TRUE(Visual(0)->connectLine_3->ActiveSelf());
    EXPECT_FALSE(Visual(1)->connectLine_3->ActiveSelf());
    // The bracket runs from the first note to the third, two widths of 85.33, plus the same 32
    // units as a tie line: about 202.67.
    EXPECT_NEAR(Visual(0)->connectLine_3->Rect().sizeDelta.x, 2 * 128.0f * 2 / 3 + 32, 1e-3);
}

TEST_F(PlayerTest, UnwritablePieceGetsAPlaceholderAndNoBlock)
{
    Build(Notes({{38, 480}, {38, 40}, {38, 480}}));
    // The 40 tick note keeps its place in Visuals as a null entry, so the indexes of later notes
    // do not shift. It cannot be struck, which leaves two blocks for three notes.
    ASSERT_EQ(mPlayer->Visuals().size(), 3u);
    EXPECT_EQ(mPlayer->Visuals()[1].Get(), nullptr);
    EXPECT_EQ(mPlayer->TotalHits(), 2);
    EXPECT_NE(mPlayer->connect->Find("NoteNone"), nullptr);
}

TEST_F(PlayerTest, UnclosedTieDoesNotSwallowLaterNotes)
{
    // 1600 ticks: 1440 (tie start) and a triplet 160 that never ends the tie.
    Build(Notes({{38, 1600}, {38, 160}, {38, 160}, {38, 480}}));
    // Four notes must give four blocks. The first takes its 1440 and 160 pieces and closes there,
    // even though no tie end arrives; otherwise the following triplet notes would join it and need
    // no strokes.
    EXPECT_EQ(mPlayer->TotalHits(), 4);
    EXPECT_EQ(mPlayer->AllHits()[0]->uiElements.size(), 2u);
}

// Every imported drum fixture plays as a level: a pupil who plays each stroke of the score up to
// 20 ms off gets every note perfect and misses none.
TEST_F(PlayerTest, ImportedDrumFixturesPlayThrough)
{
    for (const auto& [name, piece] : NamedFixtures()) {
        mManager->ResetGameData();
        auto imported = MidiImport::Convert(piece.Bytes(), {});
        ASSERT_TRUE(imported.has_value()) << name << ": " << imported.error();
        const auto& score = imported->Score;
        auto data = Json2Notation::JsonToData(score.dump());
        mPlayer->ClearNotation();
        mPlayer->CreateNotation(data);
        mPlayer->Play();
        int strokes = 0;
        double last = 0;
        for (const auto& n : score["Notes"]) {
            if (n["Pitch"] == 0) continue;
            last = n["Time"].get<double>() + HumanNudge(strokes) / 1000.0;
            ++strokes;
            NoteOn(mEvents);
            FrameAt(last);
        }
        FrameAt(last + 2.0);
        EXPECT_EQ(mManager->PerfectCount(), strokes) << name;
        EXPECT_EQ(mManager->MissCount(), 0) << name;
        EXPECT_EQ(strokes, imported->Summary.Strokes) << name;
    }
}

TEST_F(PlayerTest, OneStrokePerFrame)
{
    Build(Notes({{38, 240}, {38, 240}, {38, 480}}));
    mPlayer->Play();
    int beats = 0;
    mManager->BeatFrameHandler = [&] { ++beats; };
    NoteOn(mEvents);
    NoteOn(mEvents);
    // Both strokes are queued before this frame, but it takes only one, for the note due at 0. The
    // other waits and meets the second note at 0.25 s. The beat handler runs for those two frames
    // and not for the last one, which has no stroke.
    FrameAt(0.0);
    EXPECT_EQ(mManager->PerfectCount(), 1);
    EXPECT_EQ(mPlayer->QueuedStrokes(), 1u);
    FrameAt(0.25);
    EXPECT_EQ(mManager->PerfectCount(), 2);
    EXPECT_EQ(beats, 2);
    FrameAt(0.26);
    EXPECT_EQ(beats, 2);
}

TEST_F(PlayerTest, EarlyStrokeIgnoredThenMissed)
{
    Build(Notes({{0, 480}, {38, 480}})); // the note is due at 0.5 s
    mPlayer->Play();
    NoteOn(mEvents);
    FrameAt(0.3);
    EXPECT_EQ(mManager->HitedCount(), 0);
    EXPECT_EQ(mPlayer->WillHits().size(), 1u);
    FrameAt(0.65);
    EXPECT_EQ(mManager->MissCount(), 0);
    int hurt = 0;
    mManager->HurtHandler = [&] { ++hurt; };
    FrameAt(0.651);
    EXPECT_EQ(mManager->MissCount(), 1);
    EXPECT_EQ(hurt, 1);
    EXPECT_TRUE(mPlayer->WillHits().empty());
    EXPECT_EQ(ColorOf(Visual(1)->GetNode()->Find("_4_4/stem")), kWhite);
    FrameAt(0.7);
    EXPECT_EQ(mManager->MissCount(), 1);
}

// The kit's filter holds a soft stroke back for its crosstalk window, then hands it on with the
// time it was played: a note waits that long before it is missed, and the stroke is judged at its
// own time. Song time runs with the World's clock; frames are 1 ms apart.
class HeldStrokeTest : public PlayerTest {
protected:
    void Play(const std::string& notes, double playedAt, double deliveredAt)
    {
        TearDown(); // each run on a fresh clock
        SetUp();
        mPlayer->SongTime = [this] { return mHost->GetWorld().GetClock().Now(); };
        mPlayer->StrokeGraceMicros = kHold;
        Build(notes);
        mPlayer->Play();
        bool delivered = false;
        while (mHost->GetWorld().GetClock().Now() < 1.0) {
            if (!delivered && mHost->GetWorld().GetClock().Now() + 0.001 >= deliveredAt) {
                BaseParams params;
                params.SetInt(9, 38, 40);
                StrokeStamp::Set(params, playedAt);
                mEvents->CommonEvent->Dispatch(GameEventId::GameMidiEventNoteOn, EventUserData(&params));
                delivered = true;
            }
            mHost->Step(0.001f);
        }
    }

    const int64_t kHold = StrokeFilter().HoldMicros();
    const double kGrace = double(kHold) / 1e6;
};

TEST_F(HeldStrokeTest, AStrokeHeldBackIsJudgedAtItsOwnTimeWithinTheGrace)
{
    ASSERT_GT(kHold, 0);
    struct Row {
        double playedAt, deliveredAt; // the note is due at 0.5 s; its normal window closes at 0.65 s
        int perfect, good, normal, miss;
    };
    const Row table[] = {
        {0.645, 0.645 + kGrace, 0, 0, 1, 0},         // 5 ms before the window's end, delivered the hold later
        {0.649, 0.65 + kGrace - 0.0005, 0, 0, 1, 0}, // at the grace's last frame
        {0.54, 0.54 + kGrace, 1, 0, 0, 0},           // perfect by its own time, good by its delivery's
        {0.655, 0.655 + kGrace, 0, 0, 0, 1},         // played after the window: ignored, the note missed
    };
    for (const Row& row : table) {
        Play(Notes({{0, 480}, {38, 480}}), row.playedAt, row.deliveredAt);
        EXPECT_EQ(mManager->PerfectCount(), row.perfect) << row.playedAt;
        EXPECT_EQ(mManager->GoodCount(), row.good) << row.playedAt;
        EXPECT_EQ(mManager->NormalCount(), row.normal) << row.playedAt;
        EXPECT_EQ(mManager->MissCount(), row.miss) << row.playedAt;
        EXPECT_TRUE(mPlayer->WillHits().empty()) << row.playedAt;
    }
}

// A stroke played after a note's window, while that note still waits out the grace, is the next
// note's: the first is missed and the stroke judged against the second (due at 0.75 s).
TEST_F(HeldStrokeTest, AStrokePastTheWindowDuringTheGraceGoesToTheNextNote)
{
    Play(Notes({{0, 480}, {38, 240}, {38, 240}}), 0.655, 0.66);
    EXPECT_EQ(mManager->MissCount(), 1);
    EXPECT_EQ(mManager->GoodCount(), 1);
    EXPECT_TRUE(mPlayer->WillHits().empty());
}

TEST_F(PlayerTest, JudgementWindowsThroughTheStartOffset)
{
    struct Row {
        double strokeAt; // song time; the note is due at offset + 0.5
        int perfect, good, normal;
    };
    const Row table[] = {{1.5 + 0.04, 1, 0, 0}, {1.5 - 0.07, 0, 1, 0}, {1.5 + 0.12, 0, 0, 1}, {1.5 - 0.149, 0, 0, 1}};
    for (const auto& row : table) {
        mManager->ResetGameData();
        Build(Notes({{0, 480}, {38, 480}}), 4, 4, 120, 1.0f);
        mPlayer->Play();
        NoteOn(mEvents);
        FrameAt(row.strokeAt);
        EXPECT_EQ(mManager->PerfectCount(), row.perfect) << row.strokeAt;
        EXPECT_EQ(mManager->GoodCount(), row.good) << row.strokeAt;
        EXPECT_EQ(mManager->NormalCount(), row.normal) << row.strokeAt;
        EXPECT_TRUE(mPlayer->WillHits().empty());
    }
}

// Each hit keeps its offset and its place in the bar for the timing summary: a bar of 4/4 at
// 120 BPM with eighths on beat 3, strokes 30 ms late except beat 3's "and" 40 ms early.
TEST_F(PlayerTest, HitsKeepTheirOffsetAndPlaceInTheBar)
{
    Build(Notes({{38, 480}, {38, 480}, {38, 240}, {38, 240}, {38, 480}}));
    mPlayer->Play();
    const double due[] = {0.0, 0.5, 1.0, 1.25, 1.5};
    const double late[] = {0.030, 0.030, 0.030, -0.040, 0.030};
    for (int i = 0; i < 5; ++i) {
        NoteOn(mEvents);
        FrameAt(due[i] + late[i]);
    }
    ASSERT_EQ(mManager->HitedCount(), 5);
    const std::vector<StrokeTiming>& t = mManager->Timings();
    ASSERT_EQ(t.size(), 5u);
    const int beat[] = {1, 2, 3, 3, 4}, sub[] = {0, 0, 0, 2, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(t[i].OffsetMs, late[i] * 1000, 0.5) << i;
        EXPECT_EQ(t[i].Beat, beat[i]) << i;
        EXPECT_EQ(t[i].Subdivision, sub[i]) << i;
    }
    const TimingSummary summary = TimingSummary::Of(t);
    EXPECT_NEAR(summary.MeanMs, 16, 0.5);
    EXPECT_EQ(summary.TendencyText(), "第3拍偏快");
    // A new run starts empty.
    mManager->ResetGameData();
    EXPECT_TRUE(mManager->Timings().empty());
}

// The display shows a picture late by the kit's picture offset: the notes are drawn that much
// earlier, while strokes are still judged at the song time.
TEST_F(PlayerTest, ThePictureOffsetDrawsTheNotesEarlierAndJudgesAsBefore)
{
    Build(Notes({{0, 480}, {38, 480}}), 4, 4, 120, 1.0f);
    mPlayer->Play();
    FrameAt(1.25);
    const float plain = mPlayer->connect->Rect().anchoredPosition.x;
    mPlayer->PictureOffsetMs = 100;
    FrameAt(1.25);
    EXPECT_NEAR(mPlayer->connect->Rect().anchoredPosition.x, plain - mPlayer->Speed() * 0.1f, 1e-3f);
    mPlayer->PictureOffsetMs = -40;
    FrameAt(1.25);
    EXPECT_NEAR(mPlayer->connect->Rect().anchoredPosition.x, plain + mPlayer->Speed() * 0.04f, 1e-3f);
    // The note is due at 1.5; a stroke at 1.54 is perfect whatever is drawn.
    mPlayer->PictureOffsetMs = 100;
    NoteOn(mEvents);
    FrameAt(1.54);
    EXPECT_EQ(mManager->PerfectCount(), 1);
}

TEST_F(PlayerTest, RollOfAnEighthTakesFourStrokes)
{
    Build(Notes({{37, 240}, {38, 480}}));
    mPlayer->Play();
    for (int k = 0; k < 3; ++k) {
        NoteOn(mEvents);
        FrameAt(0.02 * k);
    }
    // Strokes on a roll gather in a separate counter; the block stays in front and nothing is
    // scored until the fourth.
    EXPECT_EQ(mPlayer->RollClickCount(), 3);
    EXPECT_EQ(mManager->PerfectCount(), 0);
    EXPECT_EQ(mPlayer->WillHits().size(), 2u);
    NoteOn(mEvents);
    FrameAt(0.1);
    // The whole roll counts as one perfect hit. It is complete 0.1 s after its start, when a plain
    // note would no longer be perfect, so the timing windows do not grade it.
    EXPECT_EQ(mManager->PerfectCount(), 1);
    EXPECT_EQ(mPlayer->WillHits().size(), 1u);
    EXPECT_EQ(mPlayer->RollClickCount(), 0);
    // A fifth stroke goes to the next note.
    NoteOn(mEvents);
    FrameAt(0.25);
    EXPECT_EQ(mManager->PerfectCount(), 2);
}

TEST_F(PlayerTest, RollOfAnyLengthCompletesOnOneStrokePerThirtySecond)
{
    struct Row {
        int ticks, strokes;
    };
    // At 120 BPM a tick is 1/960 s; the strokes are spread evenly inside the roll.
    const Row table[] = {{240, 4}, {360, 6}, {480, 8}, {960, 16}, {1440, 24}, {1920, 32}, {160, 2}};
    for (const Row& row : table) {
        mManager->ResetGameData();
        Build(Notes({{37, row.ticks}, {38, 480}}));
        mPlayer->Play();
        const double end = row.ticks / 960.0;
        for (int k = 0; k < row.strokes; ++k) {
            EXPECT_EQ(mManager->PerfectCount(), 0) << row.ticks << " after " << k;
            NoteOn(mEvents);
            FrameAt(end * k / (row.strokes + 1));
        }
        EXPECT_EQ(mManager->PerfectCount(), 1) << row.ticks;
        EXPECT_EQ(mManager->MissCount(), 0) << row.ticks;
        EXPECT_EQ(mPlayer->WillHits().size(), 1u) << row.ticks;
    }
}

TEST_F(PlayerTest, UnfinishedRollIsMissedAtItsEnd)
{
    Build(Notes({{37, 360}, {0, 120}}));
    mPlayer->Play();
    for (int k = 0; k < 5; ++k) {
        NoteOn(mEvents);
        FrameAt(0.03 * k);
    }
    EXPECT_EQ(mManager->HitedCount(), 0);
    // Its end is 360 ticks later: 0.375 s.
    FrameAt(0.375);
    EXPECT_EQ(mManager->MissCount(), 0);
    FrameAt(0.376);
    EXPECT_EQ(mManager->MissCount(), 1);
}

TEST_F(PlayerTest, StrokeNearTheNextNoteLeavesAnUnfinishedRoll)
{
    // A quarter roll (0 to 0.5 s) with three strokes, then a note at 0.5 s.
    struct Row {
        double strokeAt;
        int rollClicks, perfect, good, miss;
    };
    const Row table[] = {
        {0.48, 0, 1, 0, 1},  // 20 ms early: the note's perfect window
        {0.451, 0, 1, 0, 1}, // just inside it
        {0.449, 4, 0, 0, 0}, // outside it: still the roll's
        {0.56, 0, 0, 1, 1},  // after the roll's end: the note's, good
    };
    for (const Row& row : table) {
        mManager->ResetGameData();
        Build(Notes({{37, 480}, {38, 480}}));
        mPlayer->Play();
        for (int k = 0; k < 3; ++k) {
            NoteOn(mEvents);
            FrameAt(0.1 * k);
        }
        NoteOn(mEvents);
        FrameAt(row.strokeAt);
        EXPECT_EQ(mPlayer->RollClickCount(), row.rollClicks) << row.strokeAt;
        EXPECT_EQ(mManager->PerfectCount(), row.perfect) << row.strokeAt;
        EXPECT_EQ(mManager->GoodCount(), row.good) << row.strokeAt;
        EXPECT_EQ(mManager->MissCount(), row.miss) << row.strokeAt;
    }
}

TEST_F(PlayerTest, MarkersAppearFourPointThreeBeatsAhead)
{
    for (int bpm : {60, 120}) {
        // A note at 10 s.
        const int restTicks = 10 * bpm / 60 * 480;
        Build("[{\"Pitch\": 0, \"Duration\": " + std::to_string(restTicks) +
                  ", \"Time\": 0}, {\"Pitch\": 13, \"Duration\": 480, \"Time\": 10}]",
              4, 4, bpm);
        mPlayer->Play();
        const double lead = 258.0 / bpm;
        // Eleven frames just before the reveal time show nothing. The note's visual exists by
        // then: visuals are made ahead of the judgement line, beyond the marker lead.
        for (int k = 0; k < 11; ++k) FrameAt(10.0 - lead - 0.001);
        BaseNote* note = nullptr;
        for (const auto& v : mPlayer->Visuals())
            if (v && v->IsShowBullet()) note = v.Get();
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->BulletSprite(), "game/notes/sprites/bullet_left.svg");
        EXPECT_FALSE(note->HasShowedBullet()) << bpm;
        for (int k = 0; k < 11; ++k) FrameAt(10.0 - lead + 0.001);
        EXPECT_TRUE(note->HasShowedBullet()) << bpm;
        EXPECT_TRUE(note->bullet->ActiveSelf());
    }
}

TEST_F(PlayerTest, RevealRunsOnEveryEleventhFrame)
{
    Build(Notes({{38, 480}, {38, 480}, {38, 480}}));
    mPlayer->Play();
    for (int k = 0; k < 10; ++k) FrameAt(-10.0); // early: nothing due, frames only count
    EXPECT_FALSE(Visual(0)->HasShowedBullet());
    FrameAt(-2.0); // the eleventh frame: everything within 2.15 s is revealed
    EXPECT_TRUE(Visual(0)->HasShowedBullet());
    EXPECT_FALSE(Visual(2)->HasShowedBullet());
    EXPECT_EQ(mPlayer->ShowBulletIndex(), 0);
}

TEST_F(PlayerTest, PausedPlayerKeepsStrokesQueued)
{
    Build(Notes({{38, 480}, {38, 480}}));
    NoteOn(mEvents);
    FrameAt(0.0);
    // A frame without Play leaves the stroke waiting, so starting the player at the same song time
    // still judges it.
    EXPECT_EQ(mPlayer->QueuedStrokes(), 1u);
    EXPECT_EQ(mManager->PerfectCount(), 0);
    mPlayer->Play();
    FrameAt(0.0);
    EXPECT_EQ(mManager->PerfectCount(), 1);
    NoteOn(mEvents);
    mPlayer->Pause();
    // Building a score drops strokes left from the previous one, which would otherwise strike the
    // new notes.
    Build(Notes({{38, 480}}));
    EXPECT_EQ(mPlayer->QueuedStrokes(), 0u);
}

TEST_F(PlayerTest, ScrollBallAndValue)
{
    Build(Notes({{38, 480}, {38, 480}, {38, 480}, {38, 480}}));
    mPlayer->Play();
    FrameAt(0.25);
    // In 0.25 s the line moves 128 units left from its start at 100, to -28. That is half a beat,
    // when the ball is at the top of its bounce; it lands again on the beat at 0.5 s.
    EXPECT_FLOAT_EQ(mPlayer->connect->Rect().anchoredPosition.x, 100.0f - 512.0f * 0.25f);
    EXPECT_NEAR(mBall->Rect().anchoredPosition.y, 100.0f, 1e-3);
    FrameAt(0.5);
    EXPECT_NEAR(mBall->Rect().anchoredPosition.y, 0.0f, 1e-3);
    // Value is the distance scrolled over the score's full width: 256 units out of four quarters
    // of 256.
    EXPECT_NEAR(mPlayer->Value(), 256.0f / 1024.0f, 1e-5);
    // A value above 1 stops at the end of the score, 1024 units to the left.
    mPlayer->SetValue(2.0f);
    EXPECT_FLOAT_EQ(mPlayer->connect->Rect().anchoredPosition.x, 100.0f - 1024.0f);
    EXPECT_FLOAT_EQ(NotationPlayer::GetEase(0.0f), 0.0f);
    EXPECT_NEAR(NotationPlayer::GetEase(0.5f), 1.0f, 1e-6);
}

TEST_F(PlayerTest, HandAccentAndMarkerPictures)
{
    Build(Notes({{12, 480}, {15, 480}, {39, 480}, {37, 480}}));
    EXPECT_TRUE(Visual(0)->L_Hand->ActiveSelf());
    EXPECT_TRUE(Visual(0)->Force->ActiveSelf());
    EXPECT_EQ(Visual(0)->BulletSprite(), "game/notes/sprites/bullet_force_left.svg");
    EXPECT_TRUE(Visual(1)->R_Hand->ActiveSelf());
    EXPECT_FALSE(Visual(1)->Force->ActiveSelf());
    EXPECT_EQ(Visual(1)->BulletSprite(), "game/notes/sprites/bullet_right.svg");
    EXPECT_EQ(Visual(1)->bullet->GetComponent<Image>()->Sprite, "game/notes/sprites/bullet_right.svg");
    EXPECT_EQ(Visual(2)->bullet->GetComponent<Image>()->Sprite, "game/notes/sprites/bullet.svg");
    EXPECT_EQ(Visual(2)->BulletSprite(), ""); // no hand: the template's picture
    EXPECT_TRUE(Visual(3)->roll->ActiveSelf());
    EXPECT_EQ(Visual(3)->BulletSprite(), "game/notes/sprites/bullet_roll.svg");
}

TEST_F(PlayerTest, HitStartsABurstAtTheMarker)
{
    Build(Notes({{38, 480}}));
    mPlayer->Play();
    NoteOn(mEvents);
    FrameAt(0.0);
    EXPECT_EQ(mPlayer->BurstCount(), 1);
    // The marker is hidden as the burst takes its place.
    EXPECT_FALSE(Visual(0)->bullet->ActiveSelf());
}

TEST_F(PlayerTest, ClearRemovesEverything)
{
    Build(Notes({{38, 480}, {38, 480}}));
    mPlayer->ClearNotation();
    EXPECT_TRUE(mPlayer->AllHits().empty());
    EXPECT_TRUE(mPlayer->WillHits().empty());
    // The nodes are counted after a frame, so the test does not require them to go at the moment
    // of clearing.
    mHost->Step(1.0f / 60.0f);
    EXPECT_EQ(mPlayer->connect->ChildCount(), 0);
    mPlayer->CreateNotation(nullptr);
    EXPECT_EQ(mPlayer->connect->ChildCount(), 0);
}

} // namespace
} // namespace rp::test

#include "engine/Template.h"

namespace rp::test {
namespace {

TEST(NotationPlayerScene, TemplatesComeFromTheDataFolder)
{
    TestServices services;
    {
        HeadlessHost host(std::string(RP_TEST_DATA) + "/../../content");
        RegisterScoreComponents(host.GetWorld().Registry());
        RegisterUIComponents(host.GetWorld().Registry());
        auto scene = Template::Load(R"({"name": "Play", "children": [
            {"name": "Line"}, {"name": "Ball"},
            {"name": "Player", "components": [{"type": "NotationPlayer", "fields": {
                "TemplateFolder": "game/notes", "startX": 360, "quarterWidth": 128,
                "connect": {"ref": "Line"}, "ballAnimaNode": {"ref": "Ball"}}}]}]})");
        ASSERT_TRUE(scene.has_value()) << scene.error();
        auto root = scene->Instantiate();
        ASSERT_TRUE(root.has_value()) << root.error();
        auto* player = (*root)->Find("Player")->GetComponent<NotationPlayer>();
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->connect.Get(), (*root)->Find("Line"));
        player->CreateNotation(
            Json2Notation::JsonToData(R"({"BPM": 120, "TimeSignature": {"Numerator": 4, "Denominator": 4},
            "Notes": [{"Pitch": 38, "Duration": 480, "Time": 0}]})"));
        EXPECT_EQ(player->TotalHits(), 1);
        EXPECT_FLOAT_EQ(player->Speed(), 256.0f);
        EXPECT_EQ((*root)->Find("Line")->ChildCount(), 1);
    }
}

} // namespace
} // namespace rp::test

#include "framework/ResourceComponent.h"

namespace rp::test {
namespace {

TEST(NotationPlayerScene, HitBurstComesFromTheGameTemplates)
{
    TestServices services;
    {
        HeadlessHost host(std::string(RP_TEST_DATA) + "/../../content");
        ComponentRegistry& registry = host.GetWorld().Registry();
        RegisterScoreComponents(registry);
        RegisterUIComponents(registry);
        auto* resource = Node::Create("Resource")->AddComponent<ResourceComponent>();
        resource->GameTemplatePath = "game/";
        GameEntry::Resource = resource;
        auto* manager = Node::Create("Manager")->AddComponent<AlienGameManager>();
        auto* player = Node::Create("Player")->AddComponent<NotationPlayer>();
        player->TemplateFolder = "game/notes";
        auto templates = NoteTemplates::LoadFolder(NoteTemplateFolder());
        ASSERT_TRUE(templates.has_value());
        player->templates = *templates;
        player->SongTime = [] { return 0.0; };
        player->CreateNotation(
            Json2Notation::JsonToData(R"({"BPM": 120, "TimeSignature": {"Numerator": 4, "Denominator": 4},
            "Notes": [{"Pitch": 38, "Duration": 480, "Time": 0}]})"));
        player->Play();
        player->QueueStroke();
        host.StepFrames(1);
        EXPECT_EQ(manager->PerfectCount(), 1);
        BaseNote* note = player->Visuals()[0].Get();
        Node* parent = note->BulletParent();
        ASSERT_NE(parent, nullptr);
        Node* burst = nullptr;
        for (int i = 0; i < 5 && !burst; ++i) {
            host.StepFrames(1, 0.01f);
            burst = parent->Find("expo");
        }
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->Rect().anchoredPosition, note->bullet->Rect().anchoredPosition);
        // It fades out and goes after its lifetime.
        host.RunFor(0.5f);
        EXPECT_EQ(parent->Find("expo"), nullptr);
        GameEntry::Resource = nullptr;
    }
}

} // namespace
} // namespace rp::test
