/*
 * Keeps the state of a song run and turns touches into strokes. TouchBegan queues times; Update
 * sends them on as note events, follows the background music to start, advance and end the song,
 * and then lets the level react. Hits and misses come in through the hit-judge interface, and
 * their setters change counter and combo before raising the UI event, so listeners read finished
 * values. In Update the paused and held checks must stay ahead of the test for stopped music,
 * which otherwise means the song is over.
 */
#include "game/AlienGameManager.h"

#include "engine/World.h"
#include "framework/AudioComponent.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/StrokeStamp.h"
#include "framework/UIEventId.h"
#include "game/AlienLevel.h"
#include "game/AlienPlayer.h"

#include <algorithm>
#include <cmath>

namespace rp {

AlienGameManager* AlienGameManager::Instance()
{
    return GameEntry::Context().Game;
}

AlienGameManager::AlienGameManager() = default;
AlienGameManager::~AlienGameManager() = default;

void AlienGameManager::OnAwake()
{
    Svc().Game = this;
    Svc().HitJudge = this;
    JoinFrameList();
}

void AlienGameManager::OnStart()
{
    // Until this first frame there is no level, hence the null checks before its uses.
    level = std::make_unique<AlienLevel>(this);
}

void AlienGameManager::SetProgress(int32_t value)
{
    if (progress == value) return;
    progress = value;
    Raise(UIEventId::UpdateSongTime);
}

void AlienGameManager::TouchBegan()
{
    World* world = GetWorld();
    // Stamped on arrival, so the stroke keeps its own time although Update sends it later.
    mPendingTouches.push_back(world ? world->GetClock().Now() : 0.0);
}

void AlienGameManager::SetPaused(bool paused)
{
    mPaused = paused;
    mPendingTouches.clear();
}

void AlienGameManager::Restart()
{
    isStart = false;
    mHeld = false;
    mPendingTouches.clear();
    ResetGameData();
    if (level) level->Restart();
}

void AlienGameManager::Update()
{
    if (mPaused) {
        mPendingTouches.clear();
        return;
    }
    const bool playing = Svc().Audio && Svc().Audio->IsBgPlaying();
    // Touches before the song runs are no strokes.
    std::vector<double> touches;
    // Empties the queue even when no song runs, and a touch that arrives during the dispatch waits
    // for the next frame.
    touches.swap(mPendingTouches);
    if (isStart && Svc().Event && Svc().Event->CommonEvent) {
        for (double at : touches) {
            BaseParams params;
            params.SetInt(1, 1, 1);
            StrokeStamp::Set(params, at);
            Svc().Event->CommonEvent->Dispatch(GameEventId::GameMidiEventNoteOn, &params);
        }
    }
    if (!isStart && playing) {
        isStart = true;
        // ResetGameData leaves progress at 0, so without this SetProgress(0) would see no change
        // and raise no event.
        progress = -1;
        SetProgress(0);
    }
    if (isStart && mHeld) return;
    if (isStart) {
        if (!playing) {
            isStart = false;
        } else {
            // A progress of 41.7 gives step 41; the event and the stored time follow whole steps,
            // not frames.
            const int32_t step = static_cast<int32_t>(std::floor(Svc().Audio->BgProgress()));
            if (step != progress) {
                SetProgress(step);
                const float bgTime = Svc().Audio->BgTime();
                // Readings up to 1 are passed over, so the earlier time stays.
                if (bgTime > 1.0f) time = bgTime;
            }
        }
    }
    // Also reached in the frame that cleared isStart, so the level can notice the end of the music
    // at once.
    if (level) level->HandleLevelLogic();
}

void AlienGameManager::OnBeforeDestroy()
{
    Services& svc = Svc();
    // Clears just its own entries: another manager may have taken the slots since.
    if (svc.Game == this) svc.Game = nullptr;
    if (svc.HitJudge == this) svc.HitJudge = nullptr;
}

void AlienGameManager::AddMiss()
{
    SetMissCount(missCount + 1);
    PlayHurt();
}

// With the default windows, 0.05 s is already Good, 0.1 s and 0.15 s are Normal, and 0.151 s is
// Null. The outer window is tested first, so what passes both inner tests must be Normal.
HitLevel AlienGameManager::Judge(float delta) const
{
    if (delta < -NormalTime() || delta > NormalTime()) return HitLevel::Null;
    if (-PerfectTime() < delta && delta < PerfectTime()) return HitLevel::Perfect;
    if (-GoodTime() < delta && delta < GoodTime()) return HitLevel::Good;
    return HitLevel::Normal;
}

void AlienGameManager::AddHit(HitLevel level)
{
    switch (level) {
        case HitLevel::Perfect:
            SetPerfectCount(perfectCount + 1);
            break;
        case HitLevel::Good:
            SetGoodCount(goodCount + 1);
            break;
        case HitLevel::Normal:
            SetNormalCount(normalCount + 1);
            break;
        case HitLevel::Null:
            break;
    }
}

void AlienGameManager::Raise(uint16_t eventId)
{
    if (Svc().Event && Svc().Event->CommonEvent) Svc().Event->CommonEvent->Dispatch(eventId);
}

void AlienGameManager::ExtendCombo()
{
    comboCount += 1;
    maxComboCount = std::max(maxComboCount, comboCount);
}

// Each call extends the combo by one, whatever value is passed, so call it once per hit.
void AlienGameManager::SetPerfectCount(int32_t value)
{
    perfectCount = value;
    ExtendCombo();
    Raise(UIEventId::UpdatePerfectCount);
}

void AlienGameManager::SetGoodCount(int32_t value)
{
    goodCount = value;
    ExtendCombo();
    Raise(UIEventId::UpdateGoodCount);
}

void AlienGameManager::SetNormalCount(int32_t value)
{
    normalCount = value;
    ExtendCombo();
    Raise(UIEventId::UpdateNormalCount);
}

void AlienGameManager::SetMissCount(int32_t value)
{
    missCount = value;
    // The longest combo stays, as maxComboCount is kept apart.
    comboCount = 0;
    Raise(UIEventId::UpdateMissCount);
}

void AlienGameManager::SetTotalScore(int32_t value)
{
    totalScore = value;
    Raise(UIEventId::UpdateTotalScore);
}

float AlienGameManager::Score() const
{
    // 10 perfect, 4 good and 3 normal hits give 20 + 6 + 3 = 29.
    return 2.0f * perfectCount + 1.5f * goodCount + 1.0f * normalCount;
}

int32_t AlienGameManager::PassRate() const
{
    // Guards the division below. 45 hits of 60 notes give 75; 130 of 60 would give 216 and are
    // capped at 100. The product is taken in 64 bits so it cannot overflow.
    if (totalNodes == 0) return 0;
    // A loop plays its notes more than once.
    return static_cast<int32_t>(std::min<int64_t>(int64_t(HitedCount()) * 100 / totalNodes, 100));
}

void AlienGameManager::ResetGameData()
{
    totalNodes = 0;
    totalScore = 0;
    perfectCount = 0;
    goodCount = 0;
    normalCount = 0;
    missCount = 0;
    maxComboCount = 0;
    comboCount = 0;
    progress = 0;
    time = 0.0f;
    mTimings.clear();
}

void AlienGameManager::StartSong(int32_t totalHits)
{
    // Must come first, since it also zeroes the note count and total score set below.
    ResetGameData();
    mSlowest = 100;
    mLooped = mWaited = mHeld = false;
    SetTotalNodes(totalHits);
    // The best possible score: 2 is the weight of a perfect hit in Score, so 60 notes give 120.
    SetTotalScore(2 * totalNodes);
}

void AlienGameManager::OnBeatFrame()
{
    if (level) level->OnBeatFrame();
    if (BeatFrameHandler) BeatFrameHandler();
}

void AlienGameManager::PlayHurt()
{
    if (AlienPlayer* player = AlienPlayerRef.Get()) player->AnimHurt();
    if (HurtHandler) HurtHandler();
}

} // namespace rp
