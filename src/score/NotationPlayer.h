#pragma once

#include "engine/MemberList.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/EventUserData.h"
#include "framework/ZeltoOtherComponent.h"
#include "score/StaffGrid.h"
#include "score/HitBlock.h"
#include "score/HitLevel.h"
#include "score/NotationChart.h"
#include "score/NotationView.h"
#include "score/NoteData.h"
#include "score/NoteTemplates.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rp {

class IHitJudge;
class BaseNote;
class Node;
class SpawnPool;
class Template;

// Scrolls a converted score past the judgement line in step with the music, lights each note's
// marker shortly before it is due, judges the player's strokes (one per frame, each at the song
// time it was played) against the next note with the level's judge, colours hit and missed notes
// and bounces a beat ball. Where things sit comes from the chart (NotationChart); visuals exist
// only near the judgement line (NotationView); the rules of a stroke are NoteJudge's.
class NotationPlayer : public ZeltoOtherComponent {
public:
    // Settings of the scene.
    RP_REFS((Node, connect), // the scrolling container of every note and bar-line visual
            (Node, ballAnimaNode),
            // The beat grid's node beside the container (optional): it follows the container's x.
            (Node, grid))
    NoteTemplates templates;
    // Folder of the templates inside the data folder ("game/notes"), loaded when the player is
    // created unless templates were given directly.
    std::string TemplateFolder;
    float startX = 0.0f; // container x when the song time equals the start offset
    int32_t _4_width = 256;
    // Visuals exist from this far behind the judgement line to this far ahead of it (layout
    // units): well beyond the screen and the 4.3 beats at which markers light up.
    float WindowBehind = 768.0f;
    float WindowAhead = 4096.0f;

    // Song time in seconds. Without a source set here it is the background music's position plus
    // InputDelayMs (the cached input delay, set by the host screen).
    std::function<double()> SongTime;
    int32_t InputDelayMs = 0;
    // Song seconds per real second (a practice speed): a stroke's age and the input delay are
    // real time, so they count for this much song time.
    double PlaySpeed = 1.0;
    // How late the display shows a picture (the kit's picture offset): the notes are drawn that
    // much earlier; strokes are judged at the song time all the same.
    int32_t PictureOffsetMs = 0;
    // How long after it was played a stroke may still arrive (the kit filter's hold): a note is
    // marked missed only that long after its window closed; strokes are judged at their own time.
    int64_t StrokeGraceMicros = 0;

    void CreateNotation(const std::shared_ptr<NoteData>& data);
    void ClearNotation();
    void Play() { isPlay = true; }
    void Pause() { isPlay = false; }
    bool IsPlaying() const { return isPlay; }

    int32_t TotalHits() const { return totalHits; }
    float Value() const;
    void SetValue(float value);
    static float GetEase(float v);

    // One stroke; what the note-on event does. With a time (seconds on the World's clock) the
    // stroke is judged at the song time of that instant, else at the frame's.
    void QueueStroke(std::optional<double> playedAt = std::nullopt) { messageQueue.push_back(playedAt); }
    void OnMidiNoteOn(const EventUserData& data);
    // A pause: the strokes still queued were played before it and are judged now, each at its
    // own time.
    void JudgeQueuedStrokes();
    // Strokes that came while the level stood still count for nothing.
    void DropQueuedStrokes() { messageQueue.clear(); }

    // A loop over the notes in [start, end) (seconds from the first note): the song time keeps
    // running on (the host brings the music back and adds a loop's length each time), every pass
    // judges the loop's notes afresh at the song time less the passes before it.
    void SetLoop(float start, float end);
    // Back to the whole song: the notes from the current song time on wait to be played.
    void ClearLoop();
    bool Looping() const { return mLoopLength > 0; }
    int32_t LoopNotes() const { return mLoopNotes; }
    // Passes whose notes were all settled.
    int32_t PassesDone() const { return mPass; }
    // Told when the last note of a pass has settled; the next pass's notes wait from then on.
    std::function<void()> PassCompleted;

    // Wait mode: the song stops at each note until a stroke comes, and any stroke is perfect.
    // The host stops the music when told (Held(true, overshoot): the song ran `overshoot` seconds
    // past the note) and lets it run on at Held(false).
    void SetWaitForStrokes(bool on);
    bool WaitForStrokes = false;
    std::function<void(bool held, double overshoot)> Held;
    bool Holding() const { return mHolding; }

    // The per-frame step; Update runs it while the scene object is active.
    void Step();

    // Views for the screen, tests and tools.
    float Speed() const { return speed; }
    float Tick2Second() const { return tick2second; }
    float TotalTime() const { return totalTime; }
    float StartOffset() const { return startOffset; }
    int32_t ShowBulletIndex() const { return showBulletIndex; }
    int32_t RollClickCount() const { return rollClickCount; }
    size_t QueuedStrokes() const { return messageQueue.size(); }
    const std::vector<std::shared_ptr<HitBlock>>& AllHits() const { return allHits; }
    const std::deque<std::shared_ptr<HitBlock>>& WillHits() const { return willHits; }
    const std::vector<std::shared_ptr<HitBlock>>& BeenHits() const { return beenHits; }
    // Visuals in list order (bar lines, placeholders and entries outside the window as null).
    const std::vector<Ref<BaseNote>>& Visuals() const { return mView.Visuals(); }
    size_t LiveVisuals() const { return mView.LiveCount(); }
    const NotationChart& Chart() const { return mChart; }
    const StaffGridView& Grid() const { return mGrid; }
    // Song time (minus the start offset) at which the last stroke was judged.
    float LastStrokeTime() const { return mLastStrokeTime; }
    // Told the song time (minus the start offset) of every stroke as it is judged.
    std::function<void(float)> StrokeJudged;
    // Told of every note settled: its level and the stroke's offset from the note in seconds
    // (negative: early; 0 for a roll), or Null for a missed note.
    std::function<void(HitLevel, float)> NoteSettled;
    // Bursts started so far.
    int32_t BurstCount() const { return mBurstCount; }

    void OnAwake() override;
    void Update() override;
    void OnBeforeDestroy() override;

private:
    IHitJudge* Manager() const;
    void Subscribe();
    void JudgeStroke(std::optional<double> playedAt);
    void MissFront();
    void ShowWindow(float now);
    void HitEffect(HitBlock& block);
    void BeHit(bool success);
    void RevealMarkers(float now);
    // Song time of the current pass: the passes before it taken off.
    float PassTime(float now) const { return float(double(now) - double(mPass) * mLoopLength); }
    // Where the staff shows the song: inside the loop once it has come round.
    float ShownTime(float now) const;
    void Refill(float from, float to);
    void NextPassIfDone();
    bool WaitStroke(float now);
    void HoldAt(float now);
    Routine Burst(Ref<Node> parent, Vector3 position);

    float speed = 1.0f;
    float startOffset = 0.0f;
    std::deque<std::optional<double>> messageQueue;
    float totalTime = 0.0f;
    int32_t checkCount = 0;
    int32_t showBulletIndex = 0;
    int32_t rollClickCount = 0;
    std::vector<std::shared_ptr<HitBlock>> allHits;
    std::deque<std::shared_ptr<HitBlock>> willHits;
    std::vector<std::shared_ptr<HitBlock>> beenHits;
    int32_t totalHits = 0;
    float BPM = 0.0f;
    float tick2second = 0.0f;
    bool isPlay = false;

    NotationChart mChart;
    NotationView mView;
    StaffGridView mGrid;
    Ref<SpawnPool> mPool;
    float mLastStrokeTime = 0.0f;
    int32_t mBurstCount = 0;
    std::shared_ptr<Template> mBurstTemplate; // the hit effect, once loaded
    int32_t mBeatTicks = 480;                 // ticks of one beat of the score's denominator
    bool mSubscribed = false;
    float mLoopStart = 0;
    double mLoopLength = 0;
    int32_t mLoopNotes = 0;
    int32_t mPass = 0;
    bool mHolding = false;
};

} // namespace rp
