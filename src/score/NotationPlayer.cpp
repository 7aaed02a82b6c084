/*
 * Plays a score as a scrolling row and settles its notes one by one. CreateNotation builds the
 * chart and one HitBlock per chart block, shared between allHits and willHits; the front of
 * willHits is the note now due. Note-on events only queue strokes, and Step, once playing, reads
 * the song time, moves the row, judges a queued stroke and then looks for a missed or awaited
 * note. A settled block moves from willHits to beenHits, and a loop refills willHits from allHits
 * for each pass. Judging uses PassTime, drawing uses ShownTime.
 */
#include "score/NotationPlayer.h"

#include "engine/Node.h"
#include "engine/World.h"
#include "framework/AudioComponent.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/ResourceComponent.h"
#include "framework/SpawnPool.h"
#include "framework/StrokeStamp.h"
#include "score/BaseNote.h"
#include "score/IHitJudge.h"
#include "score/NoteJudge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rp {

namespace {

constexpr const char* kBurstTemplate = "Animator/Prefab/expo";
// Markers light up this many beats' worth of 60/BPM seconds (4.3 beats) before the note.
constexpr double kRevealBeatsTimes60 = 258.0;
// Row units of beat grid drawn right of the container's screen position: the widest canvas.
constexpr float kGridAhead = 2400.0f;

} // namespace

// The container and the pool have to exist before the view is bound, since Bind takes both. If the
// templates cannot be loaded, the error is logged and setup goes on.
void NotationPlayer::OnAwake()
{
    if (!connect) {
        Node* container = Node::Create("connect", GetNode());
        if (container) connect = Ref<Node>(container);
    }
    // A template_4 that is already set stands for a whole set given directly, so the folder is
    // then left alone.
    if (!TemplateFolder.empty() && !templates.template_4 && GetWorld()) {
        auto folder = GetWorld()->Assets().Resolve(TemplateFolder);
        // A folder that does not resolve is turned into the same result type as a failed load, so
        // one branch reports both.
        auto loaded = folder ? NoteTemplates::LoadFolder(*folder)
                             : tl::expected<NoteTemplates, std::string>(tl::unexpected(folder.error()));
        if (loaded)
            templates = std::move(*loaded);
        else
            GameEntry::LogError("[NotationPlayer] note templates " + TemplateFolder + ": " + loaded.error());
    }
    // Note visuals are recycled through a pool of their own beside the container.
    if (!mPool) {
        if (Node* poolNode = Node::Create("NotePool", GetNode())) {
            poolNode->Rect().sizeDelta = {0, 0};
            mPool = Ref<SpawnPool>(poolNode->AddComponent<SpawnPool>());
            if (SpawnPool* pool = mPool.Get()) pool->PoolName = "Notes";
        }
    }
    mView.Bind(connect.Get(), &templates, mPool.Get());
    JoinFrameList();
    Subscribe();
}

// Can be called as often as wanted: mSubscribed prevents a second registration, and it stays false
// while the event service is absent so that the next frame tries again.
void NotationPlayer::Subscribe()
{
    if (mSubscribed || !GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    GameEntry::Event->CommonEvent->AddEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                    &NotationPlayer::OnMidiNoteOn);
    mSubscribed = true;
}

// The listener was registered with a plain this pointer, so it has to come off before the object
// goes.
void NotationPlayer::OnBeforeDestroy()
{
    isPlay = false;
    if (mSubscribed && GameEntry::Event && GameEntry::Event->CommonEvent)
        GameEntry::Event->CommonEvent->RemoveEventListener(GameEventId::GameMidiEventNoteOn, this,
                                                           &NotationPlayer::OnMidiNoteOn);
    mSubscribed = false;
}

void NotationPlayer::Update()
{
    // A player made before the event service was bound catches up here.
    Subscribe();
    Step();
}

// Looked up at each use and possibly null, so callers check the result before judging.
IHitJudge* NotationPlayer::Manager() const
{
    return Svc().HitJudge;
}

// Channel, note and velocity are only logged. Just the stroke's time goes into the queue, so any
// note-on counts for the note that is due, whatever its pitch.
void NotationPlayer::OnMidiNoteOn(const EventUserData& data)
{
    const BaseParams* p = data.Params();
    GameEntry::Log(LogCategory::NORMAL, "收到midi信号 channel {0}, note {1}, velocity {2}", p ? p->IntParam1 : 0,
                   p ? p->IntParam2 : 0, p ? p->IntParam3 : 0);
    QueueStroke(StrokeStamp::Get(p));
}

// Empties the queue in one go where Step takes one stroke per frame; OnBeatFrame follows each
// stroke as it does there.
void NotationPlayer::JudgeQueuedStrokes()
{
    while (!messageQueue.empty()) {
        const std::optional<double> playedAt = messageQueue.front();
        messageQueue.pop_front();
        JudgeStroke(playedAt);
        if (IHitJudge* manager = Manager()) manager->OnBeatFrame();
    }
}

// The view was handed pointers to mChart and allHits, so it is cleared before they are emptied.
void NotationPlayer::ClearNotation()
{
    mView.Bind(connect.Get(), &templates, mPool.Get());
    mView.Clear();
    if (Node* container = connect.Get()) container->Rect().sizeDelta.x = 0.0f;
    allHits.clear();
    willHits.clear();
    beenHits.clear();
    mChart = NotationChart();
    if (Node* ball = ballAnimaNode.Get()) ball->Rect().anchoredPosition.y = 0.0f;
}

// Null data leaves the present score as it is. Otherwise loop, pass, hold and queued strokes all
// start afresh, while the playing state is kept.
void NotationPlayer::CreateNotation(const std::shared_ptr<NoteData>& data)
{
    if (!data) return;
    showBulletIndex = 0;
    rollClickCount = 0;
    checkCount = 0;
    mLoopLength = 0;
    mLoopNotes = 0;
    mPass = 0;
    mHolding = false;
    allHits.clear();
    willHits.clear();
    beenHits.clear();
    messageQueue.clear();
    // A whole note is 1920 ticks.
    mBeatTicks = data->denominator >= 1 && data->denominator <= 64 ? 1920 / data->denominator : 480;

    // The present tick2second goes in so that a score with an unsupported denominator keeps the
    // last usable value.
    mChart = NotationChart::Build(*data, templates.Widths(), _4_width, tick2second);
    if (!(std::isfinite(data->bpm) && data->bpm > 0.0f))
        GameEntry::LogError("[NotationPlayer] score without a tempo: it will not scroll");
    allHits.reserve(mChart.blocks.size());
    // allHits keeps the order of the chart's blocks, so an entry's block number is also an index
    // into it. Both lists hold the same objects, so a change made through one shows in the other.
    for (const auto& b : mChart.blocks) {
        auto block = std::make_shared<HitBlock>();
        block->baseData = b.baseData;
        allHits.push_back(block);
        willHits.push_back(block);
    }
    mView.Bind(connect.Get(), &templates, mPool.Get());
    mView.Reset(&mChart, &allHits);

    Node* container = connect.Get();
    if (container) container->Rect().sizeDelta.x = mChart.width;
    BPM = mChart.bpm;
    tick2second = mChart.tick2second;
    speed = mChart.speed;
    totalTime = 0.0f;
    startOffset = mChart.startOffset;
    // The place Step gives at song time 0 without a picture offset: with a speed of 512 and an
    // offset of 2 s the row starts 1024 units right of startX.
    if (container) container->Rect().anchoredPosition.x = startX + speed * startOffset;
    if (Node* ball = ballAnimaNode.Get()) ball->Rect().anchoredPosition.y = 0.0f;
    totalHits = static_cast<int32_t>(willHits.size());
    mGrid.Bind(grid.Get());
    mGrid.Reset(data->numerator, data->denominator, _4_width, mChart.width);
    // The first stretch of the row, as it shows before the music starts.
    ShowWindow(-startOffset);
}

// The container's x must be set before this call, because the grid's range is read from it. At a
// speed of 512 and now = 3 the line is at 1536, so with the default window visuals exist from 768
// to 5632.
void NotationPlayer::ShowWindow(float now)
{
    // The judgement line sits at speed * now on the row; before the first note the row's
    // beginning is what comes next.
    const float line = speed * std::max(now, 0.0f);
    mView.Show(line - WindowBehind, line + WindowAhead);
    if (Node* container = connect.Get(); container && grid) {
        // The grid covers what the staff shows: from the screen's left edge to well past its right.
        const float x = container->Rect().anchoredPosition.x;
        // With the container at -1000 the grid covers 936 to 3400 on the row.
        mGrid.Show(x, -x - 64.0f, -x + kGridAhead);
    }
}

// Progress along the row, the inverse of SetValue: startX 100, x -900 and a width of 4000 give
// 0.25. An empty row gives 0 instead of dividing by zero.
float NotationPlayer::Value() const
{
    Node* container = connect.Get();
    if (!container || container->Rect().sizeDelta.x == 0.0f) return 0.0f;
    return (startX - container->Rect().anchoredPosition.x) / container->Rect().sizeDelta.x;
}

// Moves only the picture; the song time is untouched, so while playing the next Step puts the row
// back.
void NotationPlayer::SetValue(float value)
{
    Node* container = connect.Get();
    if (!container) return;
    value = std::clamp(value, 0.0f, 1.0f);
    container->Rect().anchoredPosition.x = startX - value * container->Rect().sizeDelta.x;
}

// The shift of three quarters of a turn puts the low point on whole numbers: 0 gives 0, 0.5 gives
// 1 and 1 gives 0 again, one bounce per beat.
float NotationPlayer::GetEase(float v)
{
    constexpr float pi = 3.1415927f;
    return 0.5f + 0.5f * std::sin((v + 0.75f) * 2.0f * pi);
}

// The stroke is judged before the miss check, so a hit taken from the queue in this frame is
// counted before its note can be given up.
void NotationPlayer::Step()
{
    if (!isPlay) return;
    if (SongTime)
        totalTime = static_cast<float>(SongTime());
    else
        totalTime = (GameEntry::Audio ? GameEntry::Audio->BgTime() : 0.0f) + float(InputDelayMs / 1000.0 * PlaySpeed);
    const float now = totalTime - startOffset;
    // The picture offset is added after the loop has been folded in, and affects drawing only: 50
    // ms at a speed of 512 moves the row 25.6 units further.
    const float drawn = ShownTime(now) + PictureOffsetMs / 1000.0f;
    if (Node* container = connect.Get()) container->Rect().anchoredPosition.x = startX - speed * drawn;
    ShowWindow(drawn);

    if (!messageQueue.empty()) {
        const std::optional<double> playedAt = messageQueue.front();
        messageQueue.pop_front();
        JudgeStroke(playedAt);
        if (IHitJudge* manager = Manager()) manager->OnBeatFrame();
    }

    if (Node* ball = ballAnimaNode.Get()) ball->Rect().anchoredPosition.y = 100.0f * GetEase(drawn * BPM / 60.0f);

    // With no note left to settle, the row and the ball have still been moved above.
    if (willHits.empty()) return;

    if (WaitForStrokes) {
        HoldAt(PassTime(now));
    } else if (IHitJudge* manager = Manager()) {
        // A stroke played inside the window may still be on its way, so the check looks at an
        // earlier instant: a grace of 30000 microseconds moves it back 0.03 s. At most one note is
        // given up here per frame.
        const float graceEnd = now - static_cast<float>(double(StrokeGraceMicros) / 1e6);
        if (NoteJudge::Missed(*willHits.front()->baseData, PassTime(graceEnd), tick2second, *manager)) MissFront();
    }

    RevealMarkers(PassTime(now) + PictureOffsetMs / 1000.0f);
}

// Up to the loop's end the time passes through, run-up included. After that it is folded back:
// with a start of 10 and a length of 4, 15 shows as 11.
float NotationPlayer::ShownTime(float now) const
{
    if (!Looping() || double(now) < double(mLoopStart) + mLoopLength) return now;
    return float(double(mLoopStart) + std::fmod(double(now) - double(mLoopStart), mLoopLength));
}

// An end at or before the start switches looping off and leaves the waiting notes alone. The
// length is set before Refill, which counts the loop's notes only while looping.
void NotationPlayer::SetLoop(float start, float end)
{
    mHolding = false;
    mPass = 0;
    mLoopStart = start;
    mLoopLength = end > start ? double(end) - double(start) : 0.0;
    if (Looping()) Refill(start, end);
}

void NotationPlayer::ClearLoop()
{
    // Has to be read before the length is zeroed, since ShownTime folds the time only while a loop
    // is on.
    const float shown = ShownTime(totalTime - startOffset);
    mLoopLength = 0;
    mPass = 0;
    mLoopNotes = 0;
    mHolding = false;
    Refill(shown, std::numeric_limits<float>::infinity());
}

// Makes the notes in [from, to) wait again, in the order of allHits. Both ends move by the slack:
// for a loop from 10 to 14, a note at 9.9999 is in and one at 13.9999 is out. An infinite end
// means the rest of the song.
void NotationPlayer::Refill(float from, float to)
{
    // Bar lines and note onsets come from different sums: a note on a bar line belongs to it.
    constexpr float kSlack = 1e-3f;
    willHits.clear();
    for (const auto& block : allHits) {
        const float t = block->baseData->time;
        if (t < from - kSlack || t >= to - kSlack) continue;
        block->Reset();
        willHits.push_back(block);
    }
    if (Looping()) mLoopNotes = static_cast<int32_t>(willHits.size());
    showBulletIndex = 0;
    rollClickCount = 0;
}

// Runs after a note has settled. The pass number goes up before the refill, so PassTime already
// fits the new notes when the host is told. A loop without notes never completes a pass.
void NotationPlayer::NextPassIfDone()
{
    if (!Looping() || !willHits.empty() || mLoopNotes == 0) return;
    ++mPass;
    Refill(mLoopStart, float(double(mLoopStart) + mLoopLength));
    if (PassCompleted) PassCompleted();
}

// mHolding makes this report once per note rather than once per frame. For a note at 2.0 reached
// at 2.012 the overshoot is 0.012.
void NotationPlayer::HoldAt(float now)
{
    if (mHolding || willHits.empty() || now < willHits.front()->baseData->time) return;
    mHolding = true;
    if (Held) Held(true, double(now) - double(willHits.front()->baseData->time));
}

bool NotationPlayer::WaitStroke(float now)
{
    IHitJudge* manager = Manager();
    if (willHits.empty() || !manager) return false;
    const NoteItem& note = *willHits.front()->baseData;
    // A stroke just ahead of the note needs no stop; one further off waits for the next note.
    if (!mHolding && now < note.time - manager->NormalTime()) return false;
    // The effect needs the front block, so it runs before BeHit removes it. The next pass is
    // looked at last, after the hold has been released.
    manager->AddHit(HitLevel::Perfect);
    HitEffect(*willHits.front());
    BeHit(true);
    if (NoteSettled) NoteSettled(HitLevel::Perfect, 0.0f);
    if (mHolding) {
        mHolding = false;
        if (Held) Held(false, 0.0);
    }
    NextPassIfDone();
    return true;
}

// Switching waiting off drops a hold without calling Held.
void NotationPlayer::SetWaitForStrokes(bool on)
{
    WaitForStrokes = on;
    if (!on) mHolding = false;
}

// Works on every eleventh call only. The lead is 258 / BPM seconds, 2.15 s at 120 BPM, and since
// the blocks are in time order the walk ends at the first one too far off.
void NotationPlayer::RevealMarkers(float now)
{
    const int32_t before = checkCount++;
    if (before < 10) return;
    checkCount = 0;
    if (!(BPM > 0.0f)) return;
    const double lead = kRevealBeatsTimes60 / double(BPM);
    for (size_t i = size_t(std::max(showBulletIndex, 0)); i < willHits.size(); ++i) {
        HitBlock& block = *willHits[i];
        if (!(double(block.baseData->time) - lead < double(now))) break;
        // Kept on the block itself, so it is set even while the block has no visual.
        block.revealed = true;
        for (const auto& ref : block.uiElements)
            if (BaseNote* note = ref.Get(); note && note->IsShowBullet() && !note->HasShowedBullet())
                note->ShowBullet();
        // The index rests on the last revealed block, not past it, so that block is visited again;
        // HasShowedBullet keeps its marker from being shown twice.
        showBulletIndex = static_cast<int32_t>(i);
    }
}

void NotationPlayer::JudgeStroke(std::optional<double> playedAt)
{
    // The song time of the instant the stroke was played: the music has moved on by the stroke's
    // age since then.
    float songTime = totalTime;
    if (playedAt)
        if (World* world = GetWorld()) {
            const double age = world->GetClock().Now() - *playedAt;
            // With the song at 10 s, a stroke 0.02 s old at half speed counts at 9.99. A time
            // stamp ahead of the clock leaves the frame's time in place.
            if (age > 0) songTime = static_cast<float>(double(totalTime) - age * PlaySpeed);
        }
    const float played = songTime - startOffset;
    mLastStrokeTime = PassTime(played);
    // Told before any note is looked at, so strokes that hit nothing are reported too.
    if (StrokeJudged) StrokeJudged(mLastStrokeTime);
    if (willHits.empty()) return;
    if (WaitForStrokes) {
        WaitStroke(mLastStrokeTime);
        return;
    }
    IHitJudge* manager = Manager();
    if (!manager) return;
    // Notes whose windows closed before the stroke was played, still waiting out the grace (the
    // next pass's notes come in when a pass's last one goes).
    while (!willHits.empty() && NoteJudge::Missed(*willHits.front()->baseData, PassTime(played), tick2second, *manager))
        MissFront();
    if (willHits.empty()) return;
    const float now = PassTime(played);
    mLastStrokeTime = now;
    if (willHits.size() > 1 &&
        NoteJudge::PassesRoll(*willHits[0]->baseData, *willHits[1]->baseData, now, tick2second, *manager))
        MissFront();
    if (willHits.empty()) return;
    // Holds a share of the block, because its note is still read after BeHit has taken it off the
    // queue.
    std::shared_ptr<HitBlock> block = willHits.front();
    const NoteJudge::Outcome outcome = NoteJudge::Stroke(*block->baseData, now, tick2second, rollClickCount, *manager);
    // Without a hit the note stays at the front, open to later strokes or to the miss check.
    if (outcome.What != NoteJudge::Outcome::Kind::Hit) return;
    manager->AddHit(outcome.Level);
    HitEffect(*block);
    const NoteItem& note = *block->baseData;
    if (!note.isRoll) {
        const int32_t pos = std::max(note.setionPos, 0);
        // Offset in milliseconds, beat counted from 1, and quarter of the beat from 0 to 3:
        // position 720 with 480 ticks per beat gives beat 2, quarter 2.
        manager->AddTiming({(now - note.time) * 1000.0f, pos / mBeatTicks + 1, pos % mBeatTicks * 4 / mBeatTicks});
    }
    BeHit(true);
    if (NoteSettled) NoteSettled(outcome.Level, note.isRoll ? 0.0f : now - note.time);
    NextPassIfDone();
}

// The note is taken off the queue before the judge and the host hear of it, so a new pass can
// start at the end.
void NotationPlayer::MissFront()
{
    BeHit(false);
    if (IHitJudge* manager = Manager()) manager->AddMiss();
    if (NoteSettled) NoteSettled(HitLevel::Null, 0.0f);
    NextPassIfDone();
}

// Has to run before BeHit, while the block is still at the front. The marker's parent and position
// are read before it is hidden, and no routine is started on an inactive node.
void NotationPlayer::HitEffect(HitBlock& block)
{
    for (const auto& ref : block.uiElements) {
        BaseNote* note = ref.Get();
        if (!note || !note->IsShowBullet()) continue;
        if (GetNode() && GetNode()->ActiveInHierarchy())
            StartRoutine(Burst(Ref<Node>(note->BulletParent()), note->BulletLocalPosition()));
        note->HideBullet();
    }
}

void NotationPlayer::BeHit(bool success)
{
    if (!willHits.empty()) {
        std::shared_ptr<HitBlock> block = willHits.front();
        block->Hit(success);
        willHits.pop_front();
        beenHits.push_back(std::move(block));
    }
    // Removing the front shifts the remaining blocks down by one, so the reveal index follows: 3
    // becomes 2. The roll count belongs to the front note and starts over with the next one.
    showBulletIndex = std::max(showBulletIndex - 1, 0);
    rollClickCount = 0;
}

namespace {

void PlaceBurst(const Template& effect, Node* parent, Vector3 position)
{
    auto made = effect.Instantiate(parent);
    if (!made) return;
    RectTransform& r = (*made)->Rect();
    r.anchoredPosition = {position.x, position.y};
    r.localPosition.z = position.z;
    r.localRotation = Vector3::Zero();
}

} // namespace

// The parent is a Ref because it may go away during the frame's wait or the load. The count rises
// first, so bursts that place nothing are included.
Routine NotationPlayer::Burst(Ref<Node> parent, Vector3 position)
{
    ++mBurstCount;
    // A missing parent or a zero position is logged and delays the burst by one frame, after which
    // it carries on.
    if (!parent || position == Vector3::Zero()) {
        GameEntry::LogError("explore info is null");
        co_await NextFrame{};
    }
    // The template is read once: a read and a parse for every hit made the frames uneven.
    if (mBurstTemplate) {
        PlaceBurst(*mBurstTemplate, parent.Get(), position);
        co_return;
    }
    if (!GameEntry::Resource) {
        GameEntry::LogError(std::string("note ") + kBurstTemplate + " 不存在");
        co_return;
    }
    // The player is captured as a Ref as it may be gone when the load ends; the effect is then
    // still placed, just not kept. Hits that come before the first load has finished each request
    // the template themselves.
    GameEntry::Resource->LoadAsset<Template>(
        ResourceCategory::GameTemplate, kBurstTemplate,
        [self = Ref<NotationPlayer>(this), parent, position](std::shared_ptr<Template> effect) {
            if (!effect) {
                GameEntry::LogError(std::string("note ") + kBurstTemplate + " 不存在");
                return;
            }
            if (NotationPlayer* player = self.Get()) player->mBurstTemplate = effect;
            PlaceBurst(*effect, parent.Get(), position);
        });
}

} // namespace rp
