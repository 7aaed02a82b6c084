/*
 * Runs a level's screen: it starts the music and the notes, turns score events into texts and
 * badges, and leads the song through pause and count-in. Refresh prepares a run once, guarded by
 * isInit; the SongStart event then starts the notes and the manager. Update runs the badge timers
 * and then either the resume count-in or, while the song runs, the loop, the wait clicks and the
 * lead-in. Pause stops music, notes and manager together, and ContinueMusic sets them going again
 * when the count-in is through.
 */
#include "game/UIAlienMainForm.h"
#include "device/UsbComponent.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/Time.h"
#include "framework/AudioComponent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/EventTriggerListener.h"
#include "framework/GameEntry.h"
#include "engine/World.h"
#include "framework/SysEventId.h"
#include "framework/UIEventId.h"
#include "game/AlienGameManager.h"
#include "game/AlienLevel.h"
#include "game/HitLabel.h"
#include "session/CommonConst.h"
#include "ui/DialogFormType.h"
#include "ui/UIComponent.h"
#include "session/CurrentSession.h"
#include "ui/EventTriggerRelay.h"
#include "score/NotationPlayer.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "ui/UIFormFields.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <cmath>

namespace rp {

namespace {

// The kit played last brings its own input delay (else the account's) and picture offset; the
// kits' filters hold strokes back up to their hold.
void ApplyKitLatencies(NotationPlayer& player, int32_t accountDelayMs)
{
    // Without a USB component or a kit manager the account's delay stands, with no picture offset
    // and no grace for strokes.
    DrumKitManager* kits = GameEntry::UsbComponent ? GameEntry::UsbComponent->drumKitManager.get() : nullptr;
    player.InputDelayMs = kits ? kits->InputDelayMs(accountDelayMs) : accountDelayMs;
    player.PictureOffsetMs = kits ? kits->PictureOffsetMs() : 0;
    player.StrokeGraceMicros = kits ? kits->HoldMicros() : 0;
}

} // namespace

namespace {

// Sounds of the count-in: the metronome's strong and weak click.
constexpr int32_t kClickStrong = 1006;
constexpr int32_t kClickWeak = 1007;
// Where the labels of judged notes sit above the staff's middle.
constexpr float kLabelY = 100.0f;

} // namespace

void UIAlienMainForm::OnInit(BaseParams*)
{
    JoinFrameList();
    Listen(Listening::On);
    if (Node* area = TouchArea.Get())
        if (auto* relay = EventTriggerRelay::Attach(area)) relay->onDown.Add(this, &UIAlienMainForm::OnTouch);
    mLabels.Bind(HitLabels);
    if (Toggle* ladder = TgLadder.Get())
        ladder->OnValueChanged.Add(Handler<void(bool)>(this, &UIAlienMainForm::OnLadder));
    if (Toggle* wait = TgWait.Get())
        wait->OnValueChanged.Add(Handler<void(bool)>(this, &UIAlienMainForm::OnWaitToggle));
    if (NotationPlayer* player = Player.Get()) {
        // The player's callbacks look the form up through this Ref at each call and do nothing
        // when it yields none, so they need no removal in OnBeforeDestroy.
        Ref<UIAlienMainForm> self(this);
        player->NoteSettled = [self](HitLevel level, float delta) {
            if (UIAlienMainForm* form = self.Get()) form->OnNoteSettled(level, delta);
        };
        player->PassCompleted = [self] {
            if (UIAlienMainForm* form = self.Get()) form->OnPassCompleted();
        };
        player->Held = [self](bool held, double overshoot) {
            if (UIAlienMainForm* form = self.Get()) form->OnHeld(held, overshoot);
        };
    }
}

void UIAlienMainForm::Listen(Listening listening)
{
    const bool on = listening == Listening::On;
    // Asking for the state already in force does nothing, so handlers are not added twice. Without
    // an event component mListening stays as it was, and a later call can still subscribe.
    if (mListening == on || !Svc().Event || !Svc().Event->CommonEvent) return;
    // One table serves both directions, so whatever On adds, Off takes away again.
    static constexpr CommonEvent::Listener<UIAlienMainForm> kListeners[] = {
        {UIEventId::UpdateTotalScore, &UIAlienMainForm::OnTotalScore},
        {UIEventId::UpdatePerfectCount, &UIAlienMainForm::OnPerfect},
        {UIEventId::UpdateGoodCount, &UIAlienMainForm::OnGood},
        {UIEventId::UpdateMissCount, &UIAlienMainForm::OnMiss},
        {UIEventId::UpdateNormalCount, &UIAlienMainForm::OnNormal},
        {UIEventId::UpdateSongTime, &UIAlienMainForm::OnSongTime},
        {UIEventId::SongStart, &UIAlienMainForm::OnSongStart},
        {UIEventId::UpdateAlienMain, &UIAlienMainForm::OnUpdateAlienMain},
        {SysEventId::ApplicationFocusLost, &UIAlienMainForm::OnFocusLost},
    };
    Svc().Event->CommonEvent->Listen(listening, this, kListeners);
    mListening = on;
}

void UIAlienMainForm::OnBeforeDestroy()
{
    // The player is stopped first, before the handlers and the wait mode are taken down.
    if (NotationPlayer* player = Player.Get()) player->Pause();
    Listen(Listening::Off);
    if (Toggle* ladder = TgLadder.Get())
        ladder->OnValueChanged.Remove(Handler<void(bool)>(this, &UIAlienMainForm::OnLadder));
    if (Toggle* wait = TgWait.Get())
        wait->OnValueChanged.Remove(Handler<void(bool)>(this, &UIAlienMainForm::OnWaitToggle));
    EndWait();
    if (Node* area = TouchArea.Get())
        if (auto* relay = area->GetComponent<EventTriggerListener>())
            relay->onDown.Remove(this, &UIAlienMainForm::OnTouch);
}

void UIAlienMainForm::OnOpen(BaseParams*)
{
    // The times must be zero as well as the badges hidden, or Badge would switch them on again at
    // the next Update.
    PerfectShowTime = ComboShowTime = GoodShowTime = 0;
    for (Node* badge : {Perfect.Get(), Good.Get(), Combo.Get()})
        if (badge) badge->SetActive(false);
    mPause.Reset();
    mLeadIn = {};
    mLabels.HideAll();
    if (Node* panel = GoPause.Get()) panel->SetActive(false);
    ShowCountIn(nullptr);
    // Without a manager nothing is prepared here; isInit stays false and an UpdateAlienMain event
    // can still do the setup later.
    if (!isInit && AlienGameManager::Instance()) Refresh();
}

void UIAlienMainForm::OnClose()
{
    // Makes the next opening prepare music and notes anew, since Refresh skips that part while
    // isInit is set.
    isInit = false;
    // The music is heard again outside the level.
    EndWait();
}

// Works in two parts: the texts and the progress bar on every call, the run's setup only while
// isInit is false. So an UpdateAlienMain event in the middle of a song brings the labels up to
// date without starting the music again.
void UIAlienMainForm::Refresh()
{
    CacheData* cache = CurrentCache();
    AlienGameManager* manager = AlienGameManager::Instance();
    MethodExtensionForScene::SetText(TxtSong.Get(), cache ? cache->MusicName : std::nullopt);
    ShowBpm();
    if (manager) {
        MethodExtensionForScene::SetText(TxtCurrScore.Get(), manager->Score());
        MethodExtensionForScene::SetText(TxtTotalScore.Get(), manager->TotalScore());
        MethodExtensionForScene::SetText(TxtPerfect.Get(), manager->PerfectCount());
        MethodExtensionForScene::SetText(TxtGood.Get(), manager->GoodCount());
        MethodExtensionForScene::SetText(TxtMiss.Get(), manager->MissCount());
        MethodExtensionForScene::SetText(TxtNormal.Get(), manager->NormalCount());
        // Progress is in percent and the fill runs from 0 to 1, so 45 fills 0.45 of the bar.
        if (Image* bar = ImgProgress.Get()) bar->SetFillAmount(manager->Progress() / 100.0f);
    }
    if (isInit) return;
    isInit = true;
    // Taken from the cache, so a speed chosen in an earlier run carries over; without a cache the
    // run goes at full speed.
    mSpeed.Set(cache ? cache->PracticeSpeed : PracticeSpeed::Max);
    ShowSpeed();
    // Both toggles are set without notice, because their handlers are for the user's changes and
    // OnLadder would write the value back to the cache.
    if (Toggle* ladder = TgLadder.Get()) ladder->SetIsOnWithoutNotify(cache && cache->TempoLadder);
    if (Toggle* wait = TgWait.Get()) wait->SetIsOnWithoutNotify(cache && cache->WaitMode);
    EndPractice();
    // Hands the speed set above to the audio and the player before PlayBGM starts the clip.
    ApplySpeed();
    if (Svc().Audio && cache && cache->CurrClip) Svc().Audio->PlayBGM(cache->CurrClip, 1.0f);
    if (NotationPlayer* player = Player.Get()) {
        ApplyKitLatencies(*player, cache ? cache->MidiDelay : 0);
        // The old notes are cleared even without a cache; only creating new ones needs it.
        player->ClearNotation();
        if (cache) player->CreateNotation(cache->CurrNoteData);
    }
    // Muted from the first sound on.
    ApplyWait();
}

void UIAlienMainForm::OnUpdateAlienMain(const EventUserData&)
{
    Refresh();
}

void UIAlienMainForm::OnSongStart(const EventUserData&)
{
    NotationPlayer* player = Player.Get();
    if (player) {
        // The delays the user set (main menu fetch, delay screen, the kit's own) apply from this
        // song on.
        if (CacheData* cache = CurrentCache()) ApplyKitLatencies(*player, cache->MidiDelay);
        player->Play();
    }
    if (AlienGameManager* manager = AlienGameManager::Instance()) {
        // Without a player the manager gets a total of 0. Speed and wait mode are reported after
        // StartSong; ContinueMusic reports the speed again, as it may have changed during a pause.
        manager->StartSong(player ? player->TotalHits() : 0);
        manager->NoteSpeed(mSpeed.Percent());
        if (mWaiting) manager->NoteWait();
    }
    RunLeadIn();
}

// Builds the count-in from the song's offset, tempo and meter. Without note data the run is empty,
// which Update takes as no lead-in to show.
void UIAlienMainForm::RunLeadIn()
{
    CacheData* cache = CurrentCache();
    const NoteData* data = cache && cache->CurrNoteData ? cache->CurrNoteData.get() : nullptr;
    mLeadIn =
        data ? CountInRun(CountIn::FromLeadIn(data->offset, data->bpm, data->numerator), data->bpm) : CountInRun();
}

void UIAlienMainForm::ShowScore()
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtCurrScore.Get(), manager->Score());
}

void UIAlienMainForm::ComboRule()
{
    AlienGameManager* manager = AlienGameManager::Instance();
    // A combo shows from the second hit on: at a count of 1 nothing changes, at 2 the badge reads
    // X2 and its 1.5 seconds start afresh.
    if (!manager || manager->ComboCount() < 2) return;
    ComboShowTime = showTime;
    MethodExtensionForScene::SetText(TxtCombo.Get(), "X" + std::to_string(manager->ComboCount()));
    if (Node* combo = Combo.Get()) combo->SetActive(true);
}

void UIAlienMainForm::OnTotalScore(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtTotalScore.Get(), manager->TotalScore());
}

void UIAlienMainForm::OnPerfect(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtPerfect.Get(), manager->PerfectCount());
    ShowScore();
    PerfectShowTime = showTime;
    // The perfect and good badges exclude each other. Hiding the good one is not enough: with time
    // left, Badge would switch it on again at the next Update.
    GoodShowTime = 0;
    if (Node* badge = Perfect.Get()) badge->SetActive(true);
    if (Node* badge = Good.Get()) badge->SetActive(false);
    ComboRule();
}

void UIAlienMainForm::OnGood(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtGood.Get(), manager->GoodCount());
    ShowScore();
    GoodShowTime = showTime;
    // The reverse of OnPerfect: the perfect badge loses its time as well as its visibility.
    PerfectShowTime = 0;
    if (Node* badge = Good.Get()) badge->SetActive(true);
    if (Node* badge = Perfect.Get()) badge->SetActive(false);
    ComboRule();
}

void UIAlienMainForm::OnMiss(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtMiss.Get(), manager->MissCount());
    ShowScore();
    // A miss takes both hit badges away at once, while a combo badge already on show runs out its
    // own time.
    PerfectShowTime = GoodShowTime = 0;
    if (Node* badge = Perfect.Get()) badge->SetActive(false);
    if (Node* badge = Good.Get()) badge->SetActive(false);
}

// A normal hit has no badge and leaves a perfect or good one running, but it can still bring up
// the combo.
void UIAlienMainForm::OnNormal(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        MethodExtensionForScene::SetText(TxtNormal.Get(), manager->NormalCount());
    ShowScore();
    ComboRule();
}

void UIAlienMainForm::OnSongTime(const EventUserData&)
{
    if (AlienGameManager* manager = AlienGameManager::Instance())
        if (Image* bar = ImgProgress.Get()) bar->SetFillAmount(manager->Progress() / 100.0f);
}

void UIAlienMainForm::OnTouch(Node*)
{
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->TouchBegan();
}

// Counts down the caller's own field, passed by reference. The badge stays on in the call that
// uses up the time and goes off in the next: 1.5 seconds with frames of 0.5 show it for three
// calls, and the fourth hides it.
void UIAlienMainForm::Badge(Node* badge, float& time, float dt)
{
    if (!badge) return;
    if (time > 0) {
        badge->SetActive(true);
        time -= dt;
    } else {
        badge->SetActive(false);
    }
}

void UIAlienMainForm::Update()
{
    const float dt = Time::deltaTime();
    Badge(Perfect.Get(), PerfectShowTime, dt);
    Badge(Good.Get(), GoodShowTime, dt);
    Badge(Combo.Get(), ComboShowTime, dt);
    mLabels.Advance(dt);
    // During the resume count-in the loop, the wait clicks and the lead-in rest, because the music
    // stands still. The badges and labels above go on in every phase, paused or not.
    if (mPause.State() == LevelPause::Phase::CountingIn) {
        RunResumeCount();
        return;
    }
    if (!mPause.Running()) return;
    TickLoop();
    TickWaitClicks();
    if (mLeadIn.Empty()) return;
    // The lead-in follows the music's own position: the song's times never move.
    const double t = Svc().Audio ? Svc().Audio->BgTime() : 0.0;
    for (const CountInBeat* beat : mLeadIn.Advance(t)) Click(*beat);
    ShowCountIn(mLeadIn.Showing(t));
    // Once emptied, the run is skipped by the test above until RunLeadIn fills it again.
    if (mLeadIn.Done(t)) mLeadIn = {};
}

// Times the resume count-in, which cannot follow the music's position because the music is stopped
// until the count ends. Gives 0 without a world.
double UIAlienMainForm::ClockNow() const
{
    World* world = GetWorld();
    return world ? world->GetClock().Now() : 0.0;
}

void UIAlienMainForm::RunResumeCount()
{
    const double now = ClockNow();
    // A slow frame can pass more than one beat, so Tick hands them back as a list and each gets
    // its click.
    std::vector<const CountInBeat*> fell;
    const bool due = mPause.Tick(now, &fell);
    for (const CountInBeat* beat : fell) Click(*beat);
    // The count is over: the label goes before the music continues, and the return keeps the last
    // line from bringing it back.
    if (due) {
        ShowCountIn(nullptr);
        ContinueMusic();
        return;
    }
    ShowCountIn(mPause.Count().Showing(now));
}

// Serves both the lead-in and the resume count-in. A beat without a click is neither sounded nor
// counted, while one with a click is counted even when there is no audio to play it.
void UIAlienMainForm::Click(const CountInBeat& beat)
{
    if (!beat.Click) return;
    ++mClicks;
    if (Svc().Audio) Svc().Audio->PlayEFM(beat.Accent ? kClickStrong : kClickWeak);
}

// A null beat hides the label and leaves its last text in place.
void UIAlienMainForm::ShowCountIn(const CountInBeat* beat)
{
    Text* text = TxtCountIn.Get();
    if (!text) return;
    if (beat) MethodExtensionForScene::SetText(text, beat->Label);
    text->GetNode()->SetActive(beat != nullptr);
}

// False without a manager or a level, or before the level's HasEnter is set. Pause then does
// nothing, and AskBack quits without a question.
bool UIAlienMainForm::SongRunning() const
{
    AlienGameManager* manager = AlienGameManager::Instance();
    return manager && manager->Level() && manager->Level()->HasEnter;
}

void UIAlienMainForm::Pause()
{
    if (!SongRunning() || mPause.State() == LevelPause::Phase::Paused) return;
    // Read before the state changes. A pause during the resume count-in finds music, player and
    // manager already stopped, so it only breaks off the count and opens the panel again.
    const bool wasRunning = mPause.Running();
    mPause.Pause();
    if (wasRunning) {
        if (Svc().Audio) Svc().Audio->PauseBGM();
        if (NotationPlayer* player = Player.Get()) {
            // Strokes played before the pause are judged at their own times.
            player->JudgeQueuedStrokes();
            player->Pause();
        }
        if (AlienGameManager* manager = AlienGameManager::Instance()) manager->SetPaused(true);
    }
    ShowCountIn(nullptr);
    ShowMarks();
    if (Node* panel = GoPause.Get()) panel->SetActive(true);
}

void UIAlienMainForm::Resume()
{
    CacheData* cache = CurrentCache();
    const NoteData* data = cache && cache->CurrNoteData ? cache->CurrNoteData.get() : nullptr;
    // The count-in runs on the real clock, so at the slowed tempo.
    const float bpm = float((data ? data->bpm : 60.0f) * mSpeed.Factor());
    // When the pause refuses to resume, the marks stay unapplied and the panel stays open.
    if (!mPause.Resume(ClockNow(), bpm, data ? data->numerator : 4)) return;
    ApplyMarks();
    if (Node* panel = GoPause.Get()) panel->SetActive(false);
    // Run once right away, so a beat already due sounds and shows now rather than at the next
    // Update.
    RunResumeCount();
}

// The last step of a resume, reached from RunResumeCount when the count is due. The music itself
// goes on last, after the player, the manager, the speed and the wait mode have been set.
void UIAlienMainForm::ContinueMusic()
{
    if (NotationPlayer* player = Player.Get()) {
        // Strokes during the pause and the count-in count for nothing.
        player->DropQueuedStrokes();
        player->Play();
    }
    if (AlienGameManager* manager = AlienGameManager::Instance()) {
        manager->SetPaused(false);
        manager->NoteSpeed(mSpeed.Percent());
    }
    // A speed picked in the panel reaches the audio and the player here; until then only the label
    // and the cache have it.
    ApplySpeed();
    ApplyWait();
    // A song held at a note in wait mode stays there until the stroke.
    NotationPlayer* player = Player.Get();
    if (Svc().Audio && !(player && player->Holding())) Svc().Audio->ResumeBGM();
}

void UIAlienMainForm::ChangeSpeed(bool faster)
{
    // When the step reports no change, the cache and the labels are left alone.
    if (!(faster ? mSpeed.Faster() : mSpeed.Slower())) return;
    // The song list starts the next song at this speed too.
    if (CacheData* cache = CurrentCache()) cache->PracticeSpeed = mSpeed.Percent();
    ShowSpeed();
}

// Only stores the choice in the cache, from which Refresh sets the toggle again for the next run.
void UIAlienMainForm::OnLadder(bool on)
{
    if (CacheData* cache = CurrentCache()) cache->TempoLadder = on;
}

void UIAlienMainForm::ShowSpeed()
{
    MethodExtensionForScene::SetText(TxtSpeed.Get(), mSpeed.Label());
    ShowBpm();
}

void UIAlienMainForm::ShowBpm()
{
    CacheData* cache = CurrentCache();
    if (!cache || !cache->CurrNoteData) return;
    // The tempo the pupil hears: a slowed run shows its own, not the score's.
    const float bpm = cache->CurrNoteData->bpm;
    // At full speed the score's tempo is passed on as it is. A slowed one is rounded to a whole
    // number: 95 at a factor of 0.75 is 71.25 and shows as 71.
    if (mSpeed.Percent() >= PracticeSpeed::Max)
        MethodExtensionForScene::SetText(TxtBpm.Get(), bpm);
    else
        MethodExtensionForScene::SetText(TxtBpm.Get(), static_cast<int32_t>(std::lround(bpm * mSpeed.Factor())));
}

// Music and notes take the same factor, so that they stay in step.
void UIAlienMainForm::ApplySpeed()
{
    if (Svc().Audio) Svc().Audio->SetBgSpeed(mSpeed.Factor());
    if (NotationPlayer* player = Player.Get()) player->PlaySpeed = mSpeed.Factor();
}

void UIAlienMainForm::Restart()
{
    mPause.Reset();
    mLeadIn = {};
    mLabels.HideAll();
    ShowCountIn(nullptr);
    if (Node* panel = GoPause.Get()) panel->SetActive(false);
    AlienGameManager* manager = AlienGameManager::Instance();
    if (manager) {
        // The manager starts over before SetNull takes the clip off; in Quit that same call ends
        // the level with its counts.
        manager->Restart();
        manager->SetPaused(false);
    }
    // The music from its start; the level starts again when it plays, and nothing is sent for
    // the abandoned run.
    EndPractice();
    if (Svc().Audio) Svc().Audio->SetNull();
    if (NotationPlayer* player = Player.Get()) player->Pause();
    // Makes the Refresh below do its whole setup again: the speed and toggles from the cache, the
    // music from its start and new notes. The notes then wait for the SongStart event to play.
    isInit = false;
    Refresh();
}

void UIAlienMainForm::Quit()
{
    mPause.Reset();
    ShowCountIn(nullptr);
    if (Node* panel = GoPause.Get()) panel->SetActive(false);
    // Lifted before the clip goes, so the manager is no longer paused when the music's stop ends
    // the level.
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->SetPaused(false);
    EndPractice();
    // Taking the clip off stops the music, which ends the level with the counts so far.
    if (Svc().Audio) Svc().Audio->SetNull();
    // The audio component also plays outside the level, so a slowed practice speed must not stay
    // on it.
    if (Svc().Audio) Svc().Audio->SetBgSpeed(1.0);
}

void UIAlienMainForm::AskBack()
{
    // With no song under way there is no performance to end, so the question is left out.
    if (!SongRunning()) {
        Quit();
        return;
    }
    // The song pauses before the dialog opens and stays paused if the answer is no: that handler
    // is empty, and the pause panel is there to resume from.
    Pause();
    UIComponent* ui = Owner();
    if (!ui) return;
    // The dialog may be answered after the form has gone, so the handler looks it up again instead
    // of keeping a bare pointer.
    Ref<UIAlienMainForm> self(this);
    ui->OpenDialogForm(
        DialogFormType::Confirm, kBackAsk, CommonConst::Dialog,
        [self] {
            if (UIAlienMainForm* form = self.Get()) form->Quit();
        },
        [] {});
}

void UIAlienMainForm::OnFocusLost(const EventUserData&)
{
    Pause();
}

void UIAlienMainForm::OnNoteSettled(HitLevel level, float delta)
{
    AlienGameManager* manager = AlienGameManager::Instance();
    NotationPlayer* player = Player.Get();
    if (!manager || !player) return;
    // Where the note stood when the stroke came; a missed note has just passed the line.
    const bool missed = level == HitLevel::Null;
    // The label moves by the way the note covers in delta: at a speed of 400, a delta of 0.05 puts
    // it 20 to the left of startX and a negative one as far to the right.
    const float x = player->startX - (missed ? 0.0f : player->Speed() * delta);
    // Passes count only while a loop is active. Any level other than Null is a hit for the pass,
    // however far off the stroke was.
    if (mLoopMusic.Active()) {
        mPasses.Settle(!missed);
        ShowPass();
    }
    mLabels.Show(missed ? HitLabel::Missed()
                        : HitLabel::For(level, delta, manager->PerfectMs, manager->GoodMs, manager->NormalMs),
                 x, kLabelY);
}

// Buttons are told apart by the names of their nodes, so renaming a node cuts it off from its
// action without any error. A name not listed here gets only the base form's handling.
void UIAlienMainForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnBack")
        AskBack();
    else if (go->Name == "BtnPause")
        Pause();
    else if (go->Name == "BtnResume")
        Resume();
    else if (go->Name == "BtnSlower")
        ChangeSpeed(false);
    else if (go->Name == "BtnFaster")
        ChangeSpeed(true);
    else if (go->Name == "BtnLoopA")
        MarkLoop(true);
    else if (go->Name == "BtnLoopB")
        MarkLoop(false);
    else if (go->Name == "BtnLoopClear")
        ClearLoop();
    else if (go->Name == "BtnRestart")
        Restart();
    else if (go->Name == "BtnQuit")
        Quit();
}

// Ties the names used for the form's references to its members. A reference that nothing fills
// stays empty, which is why the methods above test nodes and widgets before using them.
void UIAlienMainForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIAlienMainForm>("UIAlienMainForm", UIFormFields<UIAlienMainForm>()
                                                              .Ref("TxtSong", &UIAlienMainForm::TxtSong)
                                                              .Ref("TxtBpm", &UIAlienMainForm::TxtBpm)
                                                              .Ref("TxtPerfect", &UIAlienMainForm::TxtPerfect)
                                                              .Ref("TxtGood", &UIAlienMainForm::TxtGood)
                                                              .Ref("TxtMiss", &UIAlienMainForm::TxtMiss)
                                                              .Ref("TxtCurrScore", &UIAlienMainForm::TxtCurrScore)
                                                              .Ref("TxtTotalScore", &UIAlienMainForm::TxtTotalScore)
                                                              .Ref("Player", &UIAlienMainForm::Player)
                                                              .Ref("ImgProgress", &UIAlienMainForm::ImgProgress)
                                                              .Ref("Perfect", &UIAlienMainForm::Perfect)
                                                              .Ref("Good", &UIAlienMainForm::Good)
                                                              .Ref("Combo", &UIAlienMainForm::Combo)
                                                              .Ref("TxtCombo", &UIAlienMainForm::TxtCombo)
                                                              .Ref("TouchArea", &UIAlienMainForm::TouchArea)
                                                              .Ref("TxtNormal", &UIAlienMainForm::TxtNormal)
                                                              .Ref("GoPause", &UIAlienMainForm::GoPause)
                                                              .Ref("TxtCountIn", &UIAlienMainForm::TxtCountIn)
                                                              .Ref("TxtSpeed", &UIAlienMainForm::TxtSpeed)
                                                              .Ref("TgLadder", &UIAlienMainForm::TgLadder)
                                                              .Ref("TgWait", &UIAlienMainForm::TgWait)
                                                              .Ref("TxtLoop", &UIAlienMainForm::TxtLoop)
                                                              .Ref("TxtPass", &UIAlienMainForm::TxtPass)
                                                              .Ref("TxtLadderStep", &UIAlienMainForm::TxtLadderStep)
                                                              .Refs("HitLabels", &UIAlienMainForm::HitLabels));
}

} // namespace rp
