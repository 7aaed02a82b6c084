// The level's practice aids: the A–B loop with its passes and the ladder's steps, and wait mode.
#include "game/UIAlienMainForm.h"

#include "framework/AudioComponent.h"
#include "game/AlienGameManager.h"
#include "game/TempoLadder.h"
#include "score/NotationPlayer.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "platform/audio/AudioClip.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>
#include <cmath>

namespace rp {

namespace {

// Sounds of the beats in wait mode: the metronome's strong and weak click.
constexpr int32_t kWaitClickStrong = 1006;
constexpr int32_t kWaitClickWeak = 1007;

// The pointer is borrowed from the cache's CurrNoteData, so callers fetch it again for each use
// instead of storing it. Null means there is no cache or no score in it.
const NoteData* CurrentScore()
{
    CacheData* cache = CurrentCache();
    return cache && cache->CurrNoteData ? cache->CurrNoteData.get() : nullptr;
}

std::string Percent(int32_t value)
{
    return std::to_string(value) + "%";
}

// An empty line hides the text's node and a non-empty one shows it again, so callers clear a line
// by passing "".
void ShowLine(Text* text, const std::string& line)
{
    if (!text) return;
    MethodExtensionForScene::SetText(text, line);
    text->GetNode()->SetActive(!line.empty());
}

} // namespace

// Without a score the tempo passed is 0, and LastBarLine checks for a bar length that is not
// positive before it divides by it.
BarLines UIAlienMainForm::Bars() const
{
    const NoteData* score = CurrentScore();
    return score ? BarLines(score->bpm, score->numerator) : BarLines(0, 4);
}

double UIAlienMainForm::FirstNoteClip() const
{
    NotationPlayer* player = Player.Get();
    return player ? player->StartOffset() : 0.0;
}

// Gives the line that closes the bar of the latest note, in song time, or 0 without player, notes
// or bar length. With 2-second bars a last note at 7.5 gives floor(3.75) + 1 = 4 bars, so 8.0. A
// note at exactly 8.0 opens a bar of its own and gives 10.0. The 1e-6 keeps a note that rounding
// put just under a line in the bar it starts.
double UIAlienMainForm::LastBarLine() const
{
    NotationPlayer* player = Player.Get();
    const double bar = Bars().Bar();
    if (!player || player->AllHits().empty() || bar <= 0) return 0;
    double last = 0;
    for (const auto& block : player->AllHits()) last = std::max(last, double(block->baseData->time));
    return (std::floor(last / bar + 1e-6) + 1) * bar;
}

// Marks are kept in song time, which starts at the first note, while BgTime counts from the clip's
// beginning; hence the subtraction. The position then snaps to the nearest bar line, with
// LastBarLine passed as the bound.
void UIAlienMainForm::MarkLoop(bool start)
{
    if (!Svc().Audio) return;
    const double song = Svc().Audio->BgTime() - FirstNoteClip();
    const double line = Bars().Nearest(song, LastBarLine());
    if (start)
        mMarks.SetStart(line);
    else
        mMarks.SetEnd(line);
    ShowMarks();
}

void UIAlienMainForm::ClearLoop()
{
    mMarks.Clear();
    ShowMarks();
}

void UIAlienMainForm::ShowMarks()
{
    const BarLines bars = Bars();
    std::string line;
    if (const std::optional<LoopSpan> span = mMarks.Span(bars.Bar())) {
        // The span's end is the line after the last looped bar, so one is taken off its number.
        // With numbers 3 and 5 for the two lines the text names bars 3 to 4; with 3 and 4 it names
        // bar 3 alone.
        const int32_t first = bars.Number(span->Start), last = bars.Number(span->End) - 1;
        line = "循环第 " + std::to_string(first) + (last > first ? " 到第 " + std::to_string(last) : std::string()) +
               " 小节，点“继续”开始练习；点“取消循环”弹完整首";
    } else if (mMarks.Start()) {
        line = "起点在第 " + std::to_string(bars.Number(*mMarks.Start())) + " 小节：弹到终点时暂停，点“终点”";
    } else {
        line = "循环练习：停在要练的地方，点“起点”和“终点”";
    }
    MethodExtensionForScene::SetText(TxtLoop.Get(), line);
}

void UIAlienMainForm::ShowPass()
{
    // The card under the counts shows while a loop runs or the song waits for strokes.
    if (Text* pass = TxtPass.Get())
        if (Node* card = pass->GetNode()->GetParent()) card->SetActive(mLoopMusic.Active() || mWaiting);
    if (mLoopMusic.Active()) {
        const PassResult& pass = mPasses.Current();
        ShowLine(TxtPass.Get(), "第 " + std::to_string(pass.Number) + " 遍 · 命中 " + Percent(pass.RatePercent()));
        return;
    }
    if (!mWaiting) {
        ShowLine(TxtPass.Get(), "");
        return;
    }
    NotationPlayer* player = Player.Get();
    ShowLine(TxtPass.Get(), "等待模式");
    ShowLine(TxtLadderStep.Get(),
             player && player->Holding() ? "轮到你了：打一下，歌曲才会继续" : "跟着节拍打，每个音都会等你");
}

// Turns the marks into a running loop. Without a complete span a running loop is stopped, and with
// an unchanged span it goes on with its passes and history intact. Nothing is altered until the
// seek has succeeded, so a failed seek leaves the earlier state in place.
void UIAlienMainForm::ApplyMarks()
{
    NotationPlayer* player = Player.Get();
    AudioComponent* audio = Svc().Audio;
    const std::optional<LoopSpan> span = mMarks.Span(Bars().Bar());
    if (!span) {
        if (mLoopMusic.Active()) StopLoop();
        return;
    }
    // From here two time bases are in use: the span is in song time, the clip span is shifted by
    // the first note's offset to match the audio position.
    const double first = FirstNoteClip();
    LoopSpan clip{span->Start + first, span->End + first};
    // A track that ends on the last bar line would end the level before the seam.
    if (CacheData* cache = CurrentCache(); cache && cache->CurrClip)
        clip.End = std::min(clip.End, cache->CurrClip->Length() - 0.05);
    if (!clip.Valid()) return;
    if (!player || !audio ||
        (mLoopMusic.Active() && mLoopMusic.Span().Start == clip.Start && mLoopMusic.Span().End == clip.End))
        return;
    // The first pass starts at the loop's start after the resume's one-bar count-in.
    if (!audio->SeekBGM(clip.Start)) return;
    // The player gets song time again. Its end comes from the clip span, not from the mark, so
    // that an end shortened for the track's length applies to notes and music alike.
    player->SetLoop(float(span->Start), float(clip.End - first));
    mLoopMusic.Start(clip, audio);
    Ref<UIAlienMainForm> self(this);
    // While the loop runs, the player takes its time from the loop's view of the music plus the
    // input delay. The delay is in real milliseconds and is scaled by the play speed: 100 ms at
    // speed 0.5 is 0.05 s of song. The form is looked up on each call because the player may ask
    // after the form has gone.
    player->SongTime = [self]() -> double {
        UIAlienMainForm* form = self.Get();
        NotationPlayer* p = form ? form->Player.Get() : nullptr;
        if (!form || !p || !form->Svc().Audio) return 0.0;
        return form->mLoopMusic.Observe(form->Svc().Audio->BgTime()) + p->InputDelayMs / 1000.0 * p->PlaySpeed;
    };
    mPasses.Begin(player->LoopNotes());
    mPassHistory.clear();
    mSpeedAtSeam = false;
    mLeadIn = {};
    // Just before the start, so that TickWaitClicks still counts a beat lying exactly on the
    // loop's first line.
    mLastBeatClip = clip.Start - 1e-6;
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->NoteLoop();
    ShowLine(TxtLadderStep.Get(), "");
    ShowPass();
}

// Ends the loop but keeps the marks, unlike EndPractice. The player's SongTime must go together
// with the loop, since it reads mLoopMusic.
void UIAlienMainForm::StopLoop()
{
    if (NotationPlayer* player = Player.Get()) {
        player->ClearLoop();
        player->SongTime = nullptr;
    }
    mLoopMusic.Stop(Svc().Audio);
    mPasses.Reset();
    mSpeedAtSeam = false;
    ShowLine(TxtLadderStep.Get(), "");
    ShowPass();
}

// Drives the seam of the loop. Seamless music only has to be observed, which keeps the wrap count
// current; other music is sent back by Wrap once the position is due.
void UIAlienMainForm::TickLoop()
{
    AudioComponent* audio = Svc().Audio;
    NotationPlayer* player = Player.Get();
    if (!audio || !mLoopMusic.Active()) return;
    if (mLoopMusic.Seamless()) {
        // The music went round by itself: a ladder step waiting for the seam applies now.
        mLoopMusic.Observe(audio->BgTime());
        // The step waits until the music has gone round as often as passes were closed. With two
        // passes done and one wrap the old speed still plays; the second wrap lets the new one in.
        if (mSpeedAtSeam && player && mLoopMusic.Wraps() >= player->PassesDone()) {
            mSpeedAtSeam = false;
            ApplySpeed();
            audio->SeekBGM(audio->BgTime());
        }
        return;
    }
    if (!mLoopMusic.Due(audio->BgTime())) return;
    // A ladder step decided before the seam starts the next pass at the new speed.
    if (mSpeedAtSeam) {
        ApplySpeed();
        mSpeedAtSeam = false;
    }
    mLoopMusic.Wrap(*audio);
}

// Closes the pass, records it and, with the ladder on, picks the next speed from the current one
// and the hit rate. The chosen speed is stored and shown at once, but the music may take it up
// later, at the seam.
void UIAlienMainForm::OnPassCompleted()
{
    const PassResult closed = mPasses.Close();
    mPassHistory.push_back(closed);
    const std::string head = "第 " + std::to_string(closed.Number) + " 遍命中 " + Percent(closed.RatePercent()) + "，";
    Toggle* ladder = TgLadder.Get();
    if (!ladder || !ladder->IsOn()) {
        ShowLine(TxtLadderStep.Get(), head + "再来一遍");
        ShowPass();
        return;
    }
    const int32_t before = mSpeed.Percent();
    const int32_t next = TempoLadder().Next(before, closed.RatePercent());
    if (next == before) {
        ShowLine(TxtLadderStep.Get(), head + "速度不变，再来一遍");
        ShowPass();
        return;
    }
    mSpeed.Set(next);
    // Percent is read back after Set, so the cache and the manager get the value mSpeed really
    // holds.
    if (CacheData* cache = CurrentCache()) cache->PracticeSpeed = mSpeed.Percent();
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->NoteSpeed(mSpeed.Percent());
    ShowSpeed();
    ShowLine(TxtLadderStep.Get(), head + (next > before ? "速度加到 " + mSpeed.Label() + "，接着打"
                                                        : "速度减到 " + mSpeed.Label() + "，慢慢来"));
    NotationPlayer* player = Player.Get();
    // The last note can settle before the music reaches the loop's end. Fewer wraps than passes,
    // such as 2 against 3, means the seam is still ahead, and TickLoop applies the speed there.
    if (player && mLoopMusic.Wraps() < player->PassesDone()) {
        mSpeedAtSeam = true;
    } else if (AudioComponent* audio = Svc().Audio) {
        // The next pass began before this one's last note settled: the new speed from here on
        // (the stretched music restarts where it stands).
        ApplySpeed();
        audio->SeekBGM(audio->BgTime());
    }
    ShowPass();
}

void UIAlienMainForm::OnWaitToggle(bool on)
{
    if (CacheData* cache = CurrentCache()) cache->WaitMode = on;
}

// Brings the running state in line with the wish that OnWaitToggle stored in the cache. It does
// nothing when both agree, so repeated calls cannot overwrite the saved mute state.
void UIAlienMainForm::ApplyWait()
{
    CacheData* cache = CurrentCache();
    const bool want = cache && cache->WaitMode;
    if (want == mWaiting) return;
    if (!want) {
        EndWait();
        return;
    }
    NotationPlayer* player = Player.Get();
    if (player) player->SetWaitForStrokes(true);
    if (AlienGameManager* manager = AlienGameManager::Instance()) manager->NoteWait();
    if (AudioComponent* audio = Svc().Audio) {
        // The mute state is saved before it is changed; mMutedForWait tells EndWait that there is
        // something to restore.
        mWasMuted = audio->IsBgMute();
        audio->SetBgMute(true);
        mMutedForWait = true;
        mLastBeatClip = audio->BgTime() - 1e-6;
    }
    mWaiting = true;
    ShowPass();
}

// Can be called when wait mode is off: the mute is restored only if ApplyWait set it, and the
// display is refreshed only if the mode was on. Holding is asked before waiting is switched off,
// so that the manager's held state is released too.
void UIAlienMainForm::EndWait()
{
    if (NotationPlayer* player = Player.Get()) {
        if (player->Holding())
            if (AlienGameManager* manager = AlienGameManager::Instance()) manager->SetHeld(false);
        player->SetWaitForStrokes(false);
    }
    if (mMutedForWait && Svc().Audio) Svc().Audio->SetBgMute(mWasMuted);
    mMutedForWait = false;
    if (!mWaiting) return;
    mWaiting = false;
    ShowPass();
}

void UIAlienMainForm::OnHeld(bool held, double overshoot)
{
    AudioComponent* audio = Svc().Audio;
    AlienGameManager* manager = AlienGameManager::Instance();
    ShowPass();
    if (held) {
        if (manager) manager->SetHeld(true);
        if (!audio) return;
        audio->PauseBGM();
        // The clock stands on the note itself, not a frame past it.
        audio->SeekBGM(std::max(0.0, double(audio->BgTime()) - overshoot));
        return;
    }
    if (manager) manager->SetHeld(false);
    if (audio && mPause.Running()) audio->ResumeBGM();
}

// Plays each beat passed since the last call, so a long frame loses none. Beats are counted from
// the first note: with a 0.5 s beat, the first note at 1.0, the last mark at 1.9 and the time at
// 2.1, k starts at 2 and its beat at 2.0 sounds. In a bar of four that click is weak, and k = 4 is
// strong.
void UIAlienMainForm::TickWaitClicks()
{
    AudioComponent* audio = Svc().Audio;
    const NoteData* score = CurrentScore();
    const double beat = score ? CountIn::BeatSeconds(score->bpm) : 0.0;
    if (!mWaiting || !audio || beat <= 0) return;
    const double t = audio->BgTime();
    // The loop went round: its start's beat is the next.
    if (t < mLastBeatClip - 0.25) mLastBeatClip = mLoopMusic.Active() ? mLoopMusic.Span().Start - 1e-6 : t;
    const double first = FirstNoteClip();
    const int numerator = std::max(score->numerator, 1);
    for (int64_t k = int64_t(std::floor((mLastBeatClip - first) / beat)) + 1; first + double(k) * beat <= t; ++k) {
        // Beats before the first note stay silent.
        if (k < 0) continue;
        ++mWaitClicks;
        audio->PlayEFM(k % numerator == 0 ? kWaitClickStrong : kWaitClickWeak);
    }
    // The mark never moves back here, so the small backward seek in OnHeld does not sound the same
    // beat twice.
    mLastBeatClip = std::max(mLastBeatClip, t);
}

// Resets loop, passes, marks and wait mode together. The display calls come last because they read
// the state cleared above.
void UIAlienMainForm::EndPractice()
{
    if (NotationPlayer* player = Player.Get()) player->SongTime = nullptr;
    mLoopMusic.Stop(Svc().Audio);
    mPasses.Reset();
    mSpeedAtSeam = false;
    mMarks.Clear();
    EndWait();
    ShowLine(TxtLadderStep.Get(), "");
    ShowPass();
    ShowMarks();
}

} // namespace rp
