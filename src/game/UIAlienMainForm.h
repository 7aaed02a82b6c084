#pragma once

#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/EventDispatcher.h"
#include "framework/EventUserData.h"
#include "game/CountIn.h"
#include "game/HitLabelPool.h"
#include "game/LevelPause.h"
#include "game/LoopMusic.h"
#include "game/LoopPass.h"
#include "session/PracticeSpeed.h"
#include "score/HitLevel.h"
#include "ui/UIFormBase.h"

#include <vector>

namespace rp {

class ComponentRegistry;
class NotationPlayer;

// The heads-up display of a level: it starts the music and the notes, and shows the song, tempo,
// score, best score, the counts, a progress bar, short-lived perfect, good and combo badges, the
// count-in of the lead-in and the tier of every judged note where it landed. BtnPause stops the
// music, the song clock and judging; the panel GoPause resumes after a one-bar count-in, restarts
// or quits. The back button asks first.
class UIAlienMainForm : public UIFormBase {
public:
    Ref<Text> TxtSong, TxtBpm, TxtPerfect, TxtGood, TxtMiss, TxtCurrScore, TxtTotalScore;
    Ref<Text> TxtNormal;
    Ref<Node> GoPause;
    Ref<Text> TxtCountIn;
    // The practice speed in the pause panel (BtnSlower, BtnFaster); it applies when play resumes.
    Ref<Text> TxtSpeed;
    // The tempo ladder: on, each finished run sets the next one's speed from its pass rate.
    Ref<Toggle> TgLadder;
    // Wait mode: the song waits at each note for a stroke; applies when play resumes.
    Ref<Toggle> TgWait;
    // The loop's ends as set (pause panel), the current pass and its hit rate, the ladder's last
    // step (heads-up display).
    Ref<Text> TxtLoop, TxtPass, TxtLadderStep;
    // Labels for judged notes, children of the staff.
    std::vector<Ref<Node>> HitLabels;
    Ref<NotationPlayer> Player;
    Ref<Image> ImgProgress;
    Ref<Node> Perfect, Good, Combo;
    Ref<Text> TxtCombo;
    // Touches here are strokes.
    Ref<Node> TouchArea;
    bool isInit = false;
    float PerfectShowTime = 0, ComboShowTime = 0, GoodShowTime = 0;
    static constexpr float showTime = 1.5f;

    static void Register(ComponentRegistry& registry);
    void OnInit(BaseParams* userData) override;
    void OnOpen(BaseParams* userData) override;
    void OnClose() override;
    void OnBtnClick(Node* go) override;
    void OnBeforeDestroy() override;
    void Update() override;

    // UpdateAlienMain: labels from the manager, and once per opening the music and the notes.
    void Refresh();

    // What the buttons do (and losing the window's focus, for Pause).
    void Pause();
    void Resume();
    void Restart();
    void Quit();
    void AskBack();
    // The panel's speed buttons.
    void ChangeSpeed(bool faster);
    const PracticeSpeed& Speed() const { return mSpeed; }
    const LevelPause& PauseState() const { return mPause; }
    const HitLabelPool& Labels() const { return mLabels; }
    // Clicks played by count-ins so far (a view for tests).
    int32_t CountInClicks() const { return mClicks; }
    // Clicks played on the beats in wait mode.
    int32_t WaitClicks() const { return mWaitClicks; }
    // The pause panel's loop buttons: an end at the bar line nearest where the song stands.
    void MarkLoop(bool start);
    void ClearLoop();
    const LoopMarks& Marks() const { return mMarks; }
    const LoopMusic& Loop() const { return mLoopMusic; }
    const LoopPasses& Passes() const { return mPasses; }
    // Results of the passes finished so far, first to last.
    const std::vector<PassResult>& PassHistory() const { return mPassHistory; }
    static constexpr const char* kBackAsk = "确定要结束本次演奏吗？本次成绩将会保存";

private:
    void Listen(Listening listening);
    void OnTotalScore(const EventUserData&);
    void OnPerfect(const EventUserData&);
    void OnGood(const EventUserData&);
    void OnMiss(const EventUserData&);
    void OnNormal(const EventUserData&);
    void OnSongTime(const EventUserData&);
    void OnSongStart(const EventUserData&);
    void OnUpdateAlienMain(const EventUserData&);
    void OnTouch(Node*);
    void OnFocusLost(const EventUserData&);
    void OnNoteSettled(HitLevel level, float delta);
    void RunResumeCount();
    void ContinueMusic();
    void RunLeadIn();
    void Click(const CountInBeat& beat);
    void ShowCountIn(const CountInBeat* beat);
    bool SongRunning() const;
    double ClockNow() const;
    void ShowScore();
    void ShowSpeed();
    void ShowBpm();
    void OnLadder(bool on);
    void ApplySpeed();
    void ComboRule();
    // Practice aids (UIAlienMainFormPractice.cpp).
    BarLines Bars() const;
    double FirstNoteClip() const;
    double LastBarLine() const;
    void ShowMarks();
    void ShowPass();
    void ApplyMarks();
    void StopLoop();
    void TickLoop();
    void OnPassCompleted();
    void OnWaitToggle(bool on);
    void ApplyWait();
    void EndWait();
    void OnHeld(bool held, double overshoot);
    void TickWaitClicks();
    void EndPractice();
    static void Badge(Node* badge, float& time, float dt);

    bool mListening = false;
    LevelPause mPause;
    CountInRun mLeadIn;
    HitLabelPool mLabels;
    int32_t mClicks = 0;
    PracticeSpeed mSpeed;
    LoopMarks mMarks;
    LoopMusic mLoopMusic;
    LoopPasses mPasses;
    std::vector<PassResult> mPassHistory;
    // The ladder's step waits for the seam when the pass ended before it.
    bool mSpeedAtSeam = false;
    bool mWaiting = false;
    bool mMutedForWait = false;
    bool mWasMuted = false;
    double mLastBeatClip = 0;
    int32_t mWaitClicks = 0;
};

} // namespace rp
