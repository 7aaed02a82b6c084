/*
 * Turns a finished level into the result screen and decides what the run changes: the personal
 * best, the next practice speed and the recent timing means. OnOpen takes a snapshot of the
 * level's counters, fills the form through the Show methods, and asks for the ranking last. The
 * reply comes later through OnRank, which builds the rows and may correct the best-score line from
 * the user's own row. The link between the two is mBestLine, set only for a run that counted. From
 * there the user either leaves for the world map or starts the level again from the session's
 * data.
 */
#include "game/UIGameResultForm.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "game/AlienGameManager.h"
#include "game/TempoLadder.h"
#include "session/PracticeSpeed.h"
#include "game/RecordUpload.h"
#include "game/UIResultRankingItem.h"
#include "network/cache/LoadSpriteExt.h"
#include "network/protos/CourseProtos.h"
#include "session/CacheData.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/PersonalBest.h"
#include "session/ProcedureComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/WebReply.h"
#include "ui/widgets/HitErrorBar.h"
#include "score/LatencyHint.h"
#include "session/AccountStore.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

// The order matters: the previous best is read before this run is recorded, and mBestLine is
// filled before the ranking is asked for, because the reply works on it.
void UIGameResultForm::OnOpen(BaseParams*)
{
    // A line left from an earlier opening would let TakeServersBest overwrite the text of a run
    // that records nothing.
    mBestLine.reset();
    // Leave the game scene: its music stops with the clip taken off, the display closes.
    if (World* world = GetWorld(); world && world->Scenes().IsLoaded("Scene_Alien1"))
        world->Scenes().UnloadSceneAsync("Scene_Alien1");
    if (Svc().Audio) Svc().Audio->SetNull();
    if (Svc().UI) Svc().UI->CloseUIForm(UIFormId::UIAlienMain);

    // Without a game manager the figures stay at zero, and the form still opens with them.
    Figures f;
    if (AlienGameManager* m = AlienGameManager::Instance()) {
        f.Score = m->Score();
        f.TotalScore = m->TotalScore();
        f.MaxCombo = m->MaxComboCount();
        f.Perfect = m->PerfectCount();
        f.Good = m->GoodCount();
        f.Miss = m->MissCount();
        f.PassRate = m->PassRate();
    }
    Show(f);
    if (AlienGameManager* m = AlienGameManager::Instance()) {
        const TimingSummary timing = TimingSummary::Of(m->Timings());
        ShowTiming(timing, m->PerfectMs, m->GoodMs);
        // A slowed run's offsets are song time, not the kit's delay.
        if (!m->PracticeRun()) OfferCalibration(timing);
    } else if (HitErrorBar* bar = HitErrors.Get()) {
        // No run behind the form (opened without a level): no timing to show, nor to deny.
        if (Node* block = bar->GetNode()->GetParent()) block->SetActive(false);
    }

    // Both may be null; each use below falls back to an empty text or to the id 0.
    CacheData* cache = CurrentCache();
    rp::UserData* user = CurrentUser();
    // The ladder sets the next run's speed from this run's pass rate.
    std::optional<int32_t> next;
    // A loop steps the ladder at each pass, and in wait mode every note is perfect: neither steps here.
    const AlienGameManager* played = AlienGameManager::Instance();
    if (cache && cache->TempoLadder && played && !played->Looped() && !played->Waited()) {
        next = TempoLadder().Next(cache->PracticeSpeed, f.PassRate);
        // The session keeps the new speed, while `next` stays at hand for the text shown below.
        cache->PracticeSpeed = *next;
    }
    // A practice run skips PersonalBest and leaves mBestLine empty, so the ranking reply cannot
    // replace the practice line either.
    if (AlienGameManager* m = AlienGameManager::Instance(); m && m->PracticeRun()) {
        ShowPractice(m->SlowestSpeed(), next, m->Looped(), m->Waited());
    } else if (AlienGameManager::Instance()) {
        // The score as uploaded: whole points.
        const int32_t accountId = user ? user->AccountId : 0, musicId = cache ? cache->MusicId : 0;
        // Read before Record, or the run would be compared with itself and could never show as a
        // new record.
        const auto before = PersonalBest::Get(accountId, musicId);
        // The cast drops the fraction: 1234.9 points count as 1234.
        const int32_t score = static_cast<int32_t>(f.Score);
        PersonalBest::Record(accountId, musicId, {score, f.PassRate});
        BestLine line{accountId, musicId, score, before ? std::optional<int32_t>(before->Score) : std::nullopt, {}};
        // The suffix is kept apart from the line, since ShowBest may write the line again when the
        // ranking arrives. A next speed that has reached Max adds none.
        if (next && *next < PracticeSpeed::Max) line.Suffix = "。阶梯练习：下一遍 " + PracticeSpeed(*next).Label();
        ShowBest(score, line.Before);
        // This has to follow ShowBest, which replaces the whole text.
        if (!line.Suffix.empty() && TxtBest)
            MethodExtensionForScene::SetText(TxtBest.Get(), TxtBest->GetText() + line.Suffix);
        mBestLine = std::move(line);
    } else {
        ShowBest(static_cast<int32_t>(f.Score), std::nullopt);
    }
    MethodExtensionForScene::SetText(MusicName.Get(), cache ? cache->MusicName : std::nullopt);
    MethodExtensionForScene::SetText(Name.Get(), user ? user->AccountEntity.NickName : std::nullopt);
    if (user && user->AccountEntity.ImgHead && !user->AccountEntity.ImgHead->empty())
        LoadSprite(Head, *user->AccountEntity.ImgHead, StretchType::None);

    if (cache) cache->IsReturn = true;
    MusicRankProto proto;
    proto.UserId = user ? user->AccountId : 0;
    proto.MusicId = cache ? cache->MusicId : 0;
    // Asked once the play's record is on the server, so the ranking counts it.
    Ref<UIGameResultForm> self(this);
    // The answer may come after the form is gone, so the callback holds a Ref and tests it instead
    // of using a bare `this`. The request is built beforehand, so it keeps the ids of this run
    // even if the session moves on to another song.
    RecordUpload::WhenAnswered([self, proto] {
        if (self) SendForReply<RetMusicRankProto>(proto, self.Get(), &UIGameResultForm::OnRank);
    });
}

// Writes the figures and picks the pictures, with no reading of the session or the manager, so it
// can be called with any values. With the default PassRates a pass rate of 96 reaches 26, 56 and
// 95 but not 97: three stars are lit and the title is picture 0.
void UIGameResultForm::Show(const Figures& f)
{
    MethodExtensionForScene::SetText(Score.Get(),
                                     MethodExtensionForScene::NumberText(f.Score) + "/" + std::to_string(f.TotalScore));
    MethodExtensionForScene::SetText(TxtMaxCombo.Get(), "X" + std::to_string(f.MaxCombo));
    MethodExtensionForScene::SetText(TxtPerfect.Get(), std::to_string(f.Perfect));
    MethodExtensionForScene::SetText(TxtGood.Get(), std::to_string(f.Good));
    MethodExtensionForScene::SetText(TxtMiss.Get(), std::to_string(f.Miss));
    MethodExtensionForScene::SetText(Passrate.Get(), std::to_string(f.PassRate) + "%");
    // 95 is the first rate that gets the pass picture; 94 gets picture 1. When ListResult is too
    // short, the title keeps the picture it has.
    const size_t title = f.PassRate >= 95 ? 0 : 1;
    if (Image* image = ImgTitle.Get(); image && title < ListResult.size()) image->Sprite = ListResult[title];
    // Counted afresh on each call, otherwise a second Show would add to the first.
    mLitStars = 0;
    // The shortest of the star list, the thresholds and the limit of five ends the loop; stars
    // beyond it keep their picture.
    for (size_t i = 0; i < ListStar.size() && i < 5 && i < PassRates.size(); ++i) {
        const bool lit = f.PassRate >= PassRates[i];
        mLitStars += lit ? 1 : 0;
        if (Image* star = ListStar[i].Get()) star->Sprite = lit ? ImgStarLight : ImgStarDark;
    }
}

// Shows the block again before filling it, since OnOpen hides the bar's parent node when there is
// no run. A run without strokes gets a sentence in place of the mean and spread, which would have
// nothing to describe.
void UIGameResultForm::ShowTiming(const TimingSummary& summary, int perfectMs, int goodMs)
{
    if (HitErrorBar* bar = HitErrors.Get()) {
        if (Node* block = bar->GetNode()->GetParent()) block->SetActive(true);
        bar->Show(summary, perfectMs, goodMs);
    }
    const std::string line =
        summary.Count > 0 ? summary.MeanText() + "    " + summary.SpreadText() : std::string("这次没有击中的音符");
    MethodExtensionForScene::SetText(TxtTiming.Get(), line);
    MethodExtensionForScene::SetText(TxtTendency.Get(), summary.TendencyText());
}

namespace {
constexpr const char* kRecentMeansKey = "TimingRecentMeans";
}

// Reads the stored means, adds this run's, asks LatencyHint whether they call for an offer and
// stores the list again. The list has to live in AccountStore because the offer depends on several
// runs, each with its own opening of the form.
bool UIGameResultForm::OfferCalibration(const TimingSummary& summary)
{
    // A run with no hits has no mean; pushing one would distort the stored list, so it is left as
    // it was.
    if (summary.Count == 0) return false;
    auto recent = LatencyHint::Decode(AccountStore::GetString(kRecentMeansKey).value_or(""));
    recent = LatencyHint::Push(std::move(recent), summary.MeanMs);
    const auto offer = LatencyHint::Offer(recent);
    // Offered once: the runs that led to it are forgotten.
    if (offer) recent.clear();
    // Stored in both cases: the longer list while there is no offer, the emptied one after an
    // offer, so the next offer needs new runs.
    AccountStore::SetString(kRecentMeansKey, LatencyHint::Encode(recent));
    // With no UI the dialog is left out, but the result still tells whether the means led to an
    // offer.
    if (!offer || !GameEntry::UI) return offer.has_value();
    GameEntry::UI->OpenDialogForm(
        DialogFormType::Confirm, *offer, "提示",
        [] {
            // Tested again because this runs when the user confirms, not while the dialog is being
            // opened.
            if (GameEntry::UI) GameEntry::UI->OpenUIForm(UIFormId::UISignalConditioning);
        },
        [] {});
    return true;
}

// Builds one line from the speed, the mode marks and a closing part. A next speed wins over the
// other endings; OnOpen passes none for a looped or waited run, as the ladder does not step there.
// Those runs are told to play the whole song at 100%, a merely slowed one just to go back to 100%.
void UIGameResultForm::ShowPractice(int32_t speed, std::optional<int32_t> next, bool looped, bool waited)
{
    // The counts are on the form already; the line says what the run was and what comes next.
    std::string line = "练习 " + PracticeSpeed(speed).Label();
    if (looped) line += " 循环";
    if (waited) line += " 等待模式";
    line += "：";
    if (next)
        line += "阶梯练习，下一遍 " + PracticeSpeed(*next).Label();
    else if (looped || waited)
        line += "不计成绩，整首 100% 弹一遍就能记录";
    else
        line += "不计成绩，换 100% 再玩就能记录";
    MethodExtensionForScene::SetText(TxtBest.Get(), line);
}

// Replaces the whole best-score text. With a previous best of 1000, a score of 1200 is announced
// as a new record with the 1000 beside it, while 1000 or 900 shows the old best: an equal score is
// no record.
void UIGameResultForm::ShowBest(int32_t score, std::optional<int32_t> previous)
{
    std::string line;
    if (!previous)
        line = "首次完成！最好成绩 " + std::to_string(score) + "，再玩一次冲击新纪录";
    else if (score > *previous)
        line = "新纪录！最好成绩 " + std::to_string(score) + "（之前 " + std::to_string(*previous) + "）";
    else
        line = "最好成绩 " + std::to_string(*previous) + "，再玩一次冲击新纪录";
    MethodExtensionForScene::SetText(TxtBest.Get(), line);
}

// Runs when the server answers, which may be after the user has left the form, hence the test for
// an active node first. Old rows go before the empty check, so an empty ranking does not leave the
// previous one on screen.
void UIGameResultForm::OnRank(const RetMusicRankProto& reply)
{
    if (!GetNode()->ActiveInHierarchy()) return;
    RemoveAllChild(Container.Get());
    if (reply.Size <= 0 || !reply.RankList || reply.RankList->empty()) {
        if (Svc().UI) Svc().UI->OpenTipForm("排行榜数据为空", 1.f);
        return;
    }
    // Copied because the rows are built in a callback that may run after `reply` is gone; the copy
    // is then moved into the callback.
    std::vector<RetMusicRankProto::RankItem> list = *reply.RankList;
    Ref<UIGameResultForm> self(this);
    LoadItem(UIItemId::ResultRankingItem, [self, list = std::move(list)](std::shared_ptr<Template> tmpl) {
        UIGameResultForm* form = self.Get();
        // The form may have been destroyed while the row template was loading.
        if (!form) return;
        if (!tmpl) {
            GameEntry::LogError("item UIResultRankingItem 不存在");
            return;
        }
        const int32_t me = CurrentUser() ? CurrentUser()->AccountId : 0;
        for (const auto& entry : list) {
            // Id 0 stands for no user, so a row with that id must not be taken as the user's best.
            // This comes before the row is created, so a row that fails to build does not lose the
            // correction.
            if (entry.uid == me && me != 0) form->TakeServersBest(entry);
            Node* row = form->CreateItem(*tmpl, form->Container.Get());
            if (!row) continue;
            if (auto* item = row->GetComponent<UIResultRankingItem>()) item->Init(entry, entry.uid == me);
        }
    });
}

// Corrects the best line when the server holds a higher score than this device knew. With a run of
// 800, a local best of 700 and a server score of 950, the line turns from a new record into a best
// of 950. A server score at or below the run's is ignored, as it may be this very run.
void UIGameResultForm::TakeServersBest(const RetMusicRankProto::RankItem& mine)
{
    if (!mBestLine || mine.fraction <= mBestLine->Score) return;
    BestLine& line = *mBestLine;
    // The known best already covers it, so the text on screen is right as it is.
    if (line.Before && *line.Before >= mine.fraction) return;
    // This run did not reach it, so the server's best came from an earlier run.
    PersonalBest::Record(line.AccountId, line.MusicId, {mine.fraction, mine.passRate});
    // Also makes a second reply with the same score stop at the check above.
    line.Before = mine.fraction;
    ShowBest(line.Score, line.Before);
    if (!line.Suffix.empty() && TxtBest)
        MethodExtensionForScene::SetText(TxtBest.Get(), TxtBest->GetText() + line.Suffix);
}

// The base class handles each click first; names other than the two buttons end there.
void UIGameResultForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnRetry") {
        Retry();
        return;
    }
    if (go->Name != "BtnClose") return;
    if (Svc().UI) Svc().UI->CloseUIForm(UIFormId::UIGameResult);
    if (Svc().Procedure) Svc().Procedure->ChangeState(ProcedureState::WorldMap);
}

// Undoes what OnOpen did on the way in: the scene is loaded again and UIAlienMain reopened.
// Without the note data and the clip nothing is closed, so the user stays on the result and can
// still leave by the close button.
void UIGameResultForm::Retry()
{
    CacheData* cache = CurrentCache();
    // The score and the audio of this song are still in the session: the level starts again
    // without asking the server for anything.
    if (!cache || !cache->CurrNoteData || !cache->CurrClip) {
        if (Svc().UI) Svc().UI->OpenTipForm("歌曲数据已失效，请返回重新选择歌曲", 1.5f);
        return;
    }
    if (Svc().UI) Svc().UI->CloseUIForm(UIFormId::UIGameResult);
    if (World* world = GetWorld()) world->Scenes().LoadSceneAsync("Scene_Alien1");
    if (Svc().UI) Svc().UI->OpenUIForm(UIFormId::UIAlienMain);
    // Counts only the retries that really started, not those refused above.
    ++mRetries;
}

// Ref binds a single reference, Refs a list of them, and Field plain values such as picture names
// and thresholds.
void UIGameResultForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIGameResultForm>("UIGameResultForm", UIFormFields<UIGameResultForm>()
                                                                .Ref("Name", &UIGameResultForm::Name)
                                                                .Ref("MusicName", &UIGameResultForm::MusicName)
                                                                .Ref("Score", &UIGameResultForm::Score)
                                                                .Ref("Passrate", &UIGameResultForm::Passrate)
                                                                .Ref("Head", &UIGameResultForm::Head)
                                                                .Refs("ListStar", &UIGameResultForm::ListStar)
                                                                .Field("ImgStarLight", &UIGameResultForm::ImgStarLight)
                                                                .Field("ImgStarDark", &UIGameResultForm::ImgStarDark)
                                                                .Ref("Container", &UIGameResultForm::Container)
                                                                .Ref("TxtMaxCombo", &UIGameResultForm::TxtMaxCombo)
                                                                .Ref("TxtPerfect", &UIGameResultForm::TxtPerfect)
                                                                .Ref("TxtGood", &UIGameResultForm::TxtGood)
                                                                .Ref("TxtMiss", &UIGameResultForm::TxtMiss)
                                                                .Ref("ImgTitle", &UIGameResultForm::ImgTitle)
                                                                .Ref("TxtBest", &UIGameResultForm::TxtBest)
                                                                .Ref("HitErrors", &UIGameResultForm::HitErrors)
                                                                .Ref("TxtTiming", &UIGameResultForm::TxtTiming)
                                                                .Ref("TxtTendency", &UIGameResultForm::TxtTendency)
                                                                .Field("ListResult", &UIGameResultForm::ListResult)
                                                                .Field("PassRates", &UIGameResultForm::PassRates));
}

} // namespace rp
