#pragma once

#include "engine/Ref.h"
#include "framework/BaseAction.h"
#include "framework/ZeltoOtherComponent.h"
#include "score/IHitJudge.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace rp {

class AlienLevel;
class AlienPlayer;

// The game scene's manager: timing windows and the play counters of the song being played.
// Every counter change raises the UI event the heads-up display and the result screen listen to.
class AlienGameManager : public ZeltoOtherComponent, public IHitJudge {
public:
    // The hub's facade of Services::Game: the manager of the loaded game scene, or null outside it.
    static AlienGameManager* Instance();

    // Settings of the scene: half-widths of the windows in whole milliseconds,
    // PerfectMs < GoodMs < NormalMs.
    int32_t PerfectMs = 50;
    int32_t GoodMs = 100;
    int32_t NormalMs = 150;

    float PerfectTime() const { return PerfectMs / 1000.0f; }
    float GoodTime() const { return GoodMs / 1000.0f; }
    float NormalTime() const override { return NormalMs / 1000.0f; }

    // Classes an offset in seconds (stroke time minus note time): perfect and good windows are
    // open at their ends, the normal window closed; Null means outside it (ignored).
    HitLevel Judge(float delta) const override;
    // Raises the counter of the level by one; Null does nothing.
    void AddHit(HitLevel level) override;
    // The miss counter up by one and the player character's hurt reaction.
    void AddMiss() override;
    // Kept for the run's timing summary; cleared with the counters.
    void AddTiming(const StrokeTiming& timing) override { mTimings.push_back(timing); }
    const std::vector<StrokeTiming>& Timings() const { return mTimings; }

    // Setters: the three hit counters extend the combo, the miss counter ends it.
    void SetPerfectCount(int32_t value);
    void SetGoodCount(int32_t value);
    void SetNormalCount(int32_t value);
    void SetMissCount(int32_t value);
    void SetTotalScore(int32_t value);
    void SetTotalNodes(int32_t value) { totalNodes = value; }

    int32_t PerfectCount() const { return perfectCount; }
    int32_t GoodCount() const { return goodCount; }
    int32_t NormalCount() const { return normalCount; }
    int32_t MissCount() const { return missCount; }
    int32_t TotalScore() const { return totalScore; }
    int32_t TotalNodes() const { return totalNodes; }
    int32_t MaxComboCount() const { return maxComboCount; }
    int32_t ComboCount() const { return comboCount; }
    int32_t Progress() const { return progress; }
    float Time() const { return time; }

    float Score() const;
    int32_t HitedCount() const { return perfectCount + goodCount + normalCount; }
    int32_t PassRate() const;

    // Clears every counter from totalNodes through time, raising nothing.
    void ResetGameData();
    // Song start: counters cleared, the song's note count taken and the best score raised.
    void StartSong(int32_t totalHits);

    AlienGameManager();
    ~AlienGameManager() override;

    // Called by the score player for every stroke it takes off its queue; the level flow hooks in.
    void OnBeatFrame() override;
    BaseAction<> BeatFrameHandler;
    // A missed note: the player character's hurt reaction, when the scene has one.
    void PlayHurt();
    BaseAction<> HurtHandler;

    // The scene's player character (may be missing).
    Ref<rp::AlienPlayer> AlienPlayerRef;
    bool isStart = false;
    // Created on the manager's first frame.
    AlienLevel* Level() const { return level.get(); }
    // Raises UpdateSongTime when the value changes.
    void SetProgress(int32_t value);

    // A touch on the play area or the space key: one stroke, handed on the next frame while the
    // song runs, with the time the touch came.
    void TouchBegan();
    // While paused the level stands still: touches are dropped, the stopped music does not end
    // the song, and progress and time keep their values.
    void SetPaused(bool paused);
    bool Paused() const { return mPaused; }
    // The song from its start again: counters cleared and the level waiting for the music, with
    // nothing sent for the abandoned run.
    void Restart();
    // Records sent by completed levels of this scene.
    int32_t RecordsSent() const { return mRecordsSent; }
    void OnRecordSent() { ++mRecordsSent; }
    // The run played (part of) the song at this speed; below 100 % it is practice: no record.
    void NoteSpeed(int32_t percent) { mSlowest = std::min(mSlowest, percent); }
    int32_t SlowestSpeed() const { return mSlowest; }
    // A run with a loop or in wait mode is practice too, whatever its speed.
    void NoteLoop() { mLooped = true; }
    void NoteWait() { mWaited = true; }
    bool Looped() const { return mLooped; }
    bool Waited() const { return mWaited; }
    bool PracticeRun() const { return mSlowest < 100 || mLooped || mWaited; }
    // Wait mode stops the music at a note: the song is held, not over, and strokes still count.
    void SetHeld(bool held) { mHeld = held; }
    bool Held() const { return mHeld; }

    void OnAwake() override;
    void OnStart() override;
    void Update() override;
    void OnBeforeDestroy() override;

private:
    void Raise(uint16_t eventId);
    void ExtendCombo();

    int32_t totalNodes = 0;
    int32_t totalScore = 0;
    int32_t perfectCount = 0;
    int32_t goodCount = 0;
    int32_t normalCount = 0;
    int32_t missCount = 0;
    int32_t maxComboCount = 0;
    int32_t comboCount = 0;
    int32_t progress = 0;
    float time = 0.0f;

    std::unique_ptr<AlienLevel> level;
    std::vector<double> mPendingTouches;
    std::vector<StrokeTiming> mTimings;
    int32_t mRecordsSent = 0;
    int32_t mSlowest = 100;
    bool mPaused = false;
    bool mLooped = false;
    bool mWaited = false;
    bool mHeld = false;
};

} // namespace rp
