/*
 * Follows one level from the first music to its result. HandleLevelLogic, called from the
 * manager's Update, treats music starting as entering the level and music stopping as its end.
 * Complete then either opens the result form alone, for a practice run, or also sends a record
 * built from the manager's counters, the session cache and the timing summary. HasEnter tells
 * whether a song is under way, while mCompleted guards against a second result.
 */
#include "game/AlienLevel.h"
#include "game/RecordUpload.h"

#include "framework/AudioComponent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/RaiseEvent.h"
#include "framework/UIEventId.h"
#include "game/AlienGameManager.h"
#include "game/AlienPlayer.h"
#include "network/HttpComponent.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "score/NoteData.h"
#include "score/TimingSummary.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"

#include <cstdio>
#include <exception>

namespace rp {

namespace {

std::string OneDecimal(double value)
{
    char text[32];
    // 12.34 becomes "12.3"; a text too long for the buffer is cut, not written past its end.
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

bool MusicPlaying(const Services& svc)
{
    return svc.Audio && svc.Audio->IsBgPlaying();
}

} // namespace

AlienLevel::AlienLevel(AlienGameManager* manager) : GameManager(manager)
{
    RaiseCommonEvent(UIEventId::UpdateAlienMain);
}

void AlienLevel::HandleLevelLogic()
{
    if (!HasEnter) {
        // The level stays in this waiting state until music is heard, so silence before the song
        // is not taken for its end.
        if (!MusicPlaying(GameManager->Svc())) return;
        RaiseCommonEvent(UIEventId::SongStart);
        HasEnter = true;
    }
    if (MusicPlaying(GameManager->Svc())) return;
    // Cleared first, so the next call waits for music again instead of completing once more.
    HasEnter = false;
    Complete();
    GameEntry::Log(LogCategory::NORMAL, "game over");
}

void AlienLevel::OnBeatFrame()
{
    // Strokes outside a song in progress neither animate the player nor ask for a note check.
    if (!HasEnter) return;
    if (GameManager)
        if (AlienPlayer* player = GameManager->AlienPlayerRef.Get()) player->AnimAttack();
    RaiseCommonEvent(GameEventId::GameAlienLevelCheckNoteHit);
}

void AlienLevel::Complete()
{
    // One record per level, whatever happens to the request.
    if (mCompleted || !GameManager) return;
    // Set ahead of the practice branch, so a practice run uses up the level's completion too.
    mCompleted = true;
    // A slowed run is practice: it neither counts as the song's record nor enters the ranking.
    if (GameManager->PracticeRun()) {
        if (GameManager->Svc().UI) GameManager->Svc().UI->OpenUIForm(UIFormId::UIGameResult, nullptr);
        return;
    }

    CacheData* cache = CurrentCache();
    MusicRecordingProto proto;
    proto.UserId = CurrentUser() ? CurrentUser()->AccountId : 0;
    // Without a cache the song and course fields keep the message's defaults, and the record is
    // still sent.
    if (cache) {
        proto.MusicId = cache->MusicId;
        proto.CourseId = cache->CourseId;
        proto.Type = static_cast<int32_t>(cache->CurrGameType);
        proto.CourseLevelId = cache->CourseLevelId;
        proto.Bpm = cache->CurrNoteData ? cache->CurrNoteData->bpm : 0.f;
    }
    // The cast drops the fraction: a score of 29.5 is sent as 29.
    proto.Fraction = static_cast<int32_t>(GameManager->Score());
    proto.PassRate = GameManager->PassRate();
    proto.Time = static_cast<int32_t>(GameManager->Time());
    proto.Hits = GameManager->HitedCount();
    // A run without a hit has no timing to keep.
    if (const TimingSummary timing = TimingSummary::Of(GameManager->Timings()); timing.Count > 0) {
        proto.TimingMean = OneDecimal(timing.MeanMs);
        proto.TimingSpread = OneDecimal(timing.SpreadMs);
        proto.TimingHistogram = timing.HistogramText();
    }
    // The record's reply comes after the game scene may be gone: the UI component owns it. The
    // result form's ranking waits for it, so that it counts this play.
    UIComponent* ui = GameManager->Svc().UI;
    // Leaving before Sent keeps it paired with Answered, which no reply would call here.
    if (!ui) return;
    // Success and failure both end in Answered, so a failed request does not leave the ranking
    // waiting. The callbacks use the UI component they are handed and capture nothing of the
    // level.
    RecordUpload::Sent();
    SendForReply<RetMusicRecordingProto>(
        proto, ui, [](UIComponent&, const RetMusicRecordingProto&) { RecordUpload::Answered(); },
        [](UIComponent& o, const ReplyFailure& failure) {
            ShowReplyFailure(o.Svc(), failure);
            RecordUpload::Answered();
        });
    // Counts the sending, not the reply, so a record that later fails is included.
    GameManager->OnRecordSent();
    ui->OpenUIForm(UIFormId::UIGameResult, nullptr);
}

} // namespace rp
