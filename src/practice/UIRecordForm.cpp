/*
 * Fetches an account's played songs, their totals, its metronome exercises and its progress in
 * four separate requests, and shows each reply as it arrives. The song and exercise replies are
 * kept in optionals: an unset one means no reply yet, an empty list means a reply without records.
 * Both lists share one container, which is refilled from whatever has arrived, and both sets of
 * totals are added into the same two texts. Each request carries the number of the opening that
 * sent it, so a late reply cannot fill a newer opening.
 */
#include "practice/UIRecordForm.h"

#include "engine/ComponentRegistry.h"
#include "framework/GameEntry.h"
#include "network/protos/CourseProtos.h"
#include "network/protos/GameProtos.h"
#include "network/replies/RetValue.h"
#include "practice/PracticeSession.h"
#include "practice/ProgressCharts.h"
#include "practice/UIStatisticsItem.h"
#include "ui/WebReply.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"
#include "util/TimeUtil.h"

namespace rp {

using M = MethodExtensionForScene;

namespace {

// How many exercises the records show.
constexpr int32_t kPracticeLines = 20;

// Sends one request and hands its reply to `show` only if the form has not been opened again
// since. If it is reopened while request 1 is on its way, mOpening is 2, the reply still carries 1
// and is ignored.
template<class Reply, class Proto, class Show>
void Ask(Proto& proto, Ref<UIRecordForm> self, uint32_t opening, const uint32_t& current, Show show)
{
    // `current` is the form's own count, read only while the form lives.
    SendForReply<Reply>(proto, self.Get(), [opening, &current, show](UIRecordForm& form, const Reply& reply) {
        // A reply to an earlier opening of a reused form changes nothing.
        if (current == opening) show(form, reply);
    });
}

} // namespace

void UIRecordForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    const uint32_t opening = ++mOpening;
    // Back to "no reply yet", so that lists left from the previous opening cannot lead to
    // NothingToShow.
    mSongs.reset();
    mPractice.reset();
    mSongTotals.reset();
    mPracticeTotals.reset();
    Ref<UIRecordForm> self(this);
    GameRecordProto songs;
    songs.UserId = practice::AccountId();
    Ask<RetGameRecordProto>(songs, self, opening, mOpening,
                            [](UIRecordForm& f, const RetGameRecordProto& r) { f.ShowSongs(r); });
    GameRecordTotalProto totals;
    totals.UserId = practice::AccountId();
    Ask<RetGameRecordTotalProto>(totals, self, opening, mOpening,
                                 [](UIRecordForm& f, const RetGameRecordTotalProto& r) { f.ShowTotals(r); });
    GameRecordpracticeProto exercises;
    exercises.UserId = practice::AccountId();
    exercises.Count = kPracticeLines;
    Ask<RetGameRecordpracticeProto>(exercises, self, opening, mOpening,
                                    [](UIRecordForm& f, const RetGameRecordpracticeProto& r) { f.ShowPractice(r); });
    GameProgressProto progress;
    progress.UserId = practice::AccountId();
    Ask<RetGameProgressProto>(progress, self, opening, mOpening,
                              [](UIRecordForm& f, const RetGameProgressProto& r) { f.ShowProgress(r); });
}

void UIRecordForm::ShowTotals(const RetGameRecordTotalProto& reply)
{
    mSongTotals = reply;
    ShowAllTotals();
}

// A reply that has not come counts as 0: with 300 song strokes and no exercise reply the text
// shows 300, and 500 once 200 exercise strokes arrive.
void UIRecordForm::ShowAllTotals()
{
    int64_t strokes = 0, seconds = 0;
    if (mSongTotals) {
        strokes += mSongTotals->TotalHits;
        seconds += mSongTotals->TotalTime;
    }
    if (mPracticeTotals) {
        strokes += mPracticeTotals->first;
        seconds += mPracticeTotals->second;
    }
    M::SetText(TxtCount.Get(), std::to_string(strokes));
    M::SetText(TxtTime.Get(), TimeUtil::ToTimeString(static_cast<float>(seconds)));
}

void UIRecordForm::ShowSongs(const RetGameRecordProto& reply)
{
    // An empty answer is stored as an empty list and not left unset, because ShowPractice must
    // tell it from a reply still on its way.
    mSongs = reply.Size > 0 ? reply.RecordList.value_or(std::vector<RetGameRecordProto::GameRecord>{})
                            : std::vector<RetGameRecordProto::GameRecord>{};
    if (!mSongs->empty())
        Rebuild();
    else if (mPractice && mPractice->empty())
        NothingToShow();
}

void UIRecordForm::ShowPractice(const RetGameRecordpracticeProto& reply)
{
    mPractice = reply.RecordList.value_or(std::vector<RetGameRecordpracticeProto::GameRecord>{});
    mPracticeTotals = std::make_pair(reply.TotalCount, reply.TotalTime);
    ShowAllTotals();
    // With no exercises but songs already listed, neither branch runs and the song lines stay.
    if (!mPractice->empty())
        Rebuild();
    else if (mSongs && mSongs->empty())
        NothingToShow();
}

void UIRecordForm::NothingToShow()
{
    if (!Owner()) return;
    Ref<UIRecordForm> self(this);
    Owner()->OpenDialogForm(DialogFormType::Normal, "暂无记录", "提示", [self] {
        if (self && self->Owner()) self->Owner()->CloseUIForm(self.Get());
    });
}

void UIRecordForm::Rebuild()
{
    if (!Container) return;
    RemoveAllChild(Container.Get());
    Ref<UIRecordForm> self(this);
    const uint32_t opening = mOpening;
    // The lists are read when the template arrives, not when it is asked for, so a reply that
    // comes in between is included.
    LoadItem(UIItemId::StatisticsItem, [self, opening](std::shared_ptr<Template> tmpl) {
        if (!self || self->mOpening != opening) return;
        if (!tmpl) {
            GameEntry::LogError(std::string("item ") + UIItemId::StatisticsItem + " 不存在");
            return;
        }
        // Lines of an earlier rebuild go at the end of this frame; these replace them.
        self->RemoveAllChild(self->Container.Get());
        // Generic because songs and exercises are different record types; the type picks the
        // matching UIStatisticsItem::Init.
        auto add = [&](const auto& record) {
            Node* node = self->CreateItem(*tmpl, self->Container.Get());
            if (auto* line = node ? node->GetComponent<UIStatisticsItem>() : nullptr) line->Init(record);
        };
        if (self->mSongs)
            for (const auto& record : *self->mSongs) add(record);
        if (self->mPractice)
            for (const auto& record : *self->mPractice) add(record);
    });
}

void UIRecordForm::ShowProgress(const RetGameProgressProto& reply)
{
    if (ProgressCharts* charts = Charts.Get()) charts->Show(reply);
}

void UIRecordForm::Register(ComponentRegistry& registry)
{
    registry.Register<ProgressCharts>("ProgressCharts");
    registry.Register<UIRecordForm>("UIRecordForm", UIFormFields<UIRecordForm>());
}

} // namespace rp
