/*
 * Carries the story around a level through three screens. The start form opens a fade and hands it
 * an action, which closes the start form and opens the talk form while the picture is black. The
 * talk form then either types its lines into speech bubbles one click at a time and raises the
 * level's start event after the last, or shows a verdict chosen by the score. IntParam1 selects
 * between the two and IntParam2 brings the score.
 */
#include "game/UIAlienStoryForms.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/tween/TextTween.h"
#include "engine/tween/Tweens.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "framework/RaiseEvent.h"
#include "session/ProcedureComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

void ToWorldMap(Services& svc)
{
    if (svc.Procedure) svc.Procedure->ChangeState(ProcedureState::WorldMap);
}

} // namespace

void UIAlienStartForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnStart" && Svc().UI) {
        // The action runs later, when the fade is complete, so the form is looked up again through
        // the reference and may be gone by then.
        Ref<UIAlienStartForm> self(this);
        mMaskParams.Reset();
        mMaskParams.ActionParam1 = [self] {
            UIAlienStartForm* form = self.Get();
            if (!form || !form->Svc().UI) return;
            form->Svc().UI->CloseUIForm(form);
            form->mTalkParams.Reset();
            form->mTalkParams.IntParam1 = 0;
            form->Svc().UI->OpenUIForm(UIFormId::UIAlienTalk, &form->mTalkParams);
        };
        Svc().UI->OpenUIForm(UIFormId::UIAlienMask, &mMaskParams);
    } else if (go->Name == "BtnBack") {
        ToWorldMap(Svc());
    }
}

void UIAlienStartForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIAlienStartForm>("UIAlienStartForm", UIFormFields<UIAlienStartForm>());
}

// Builds the fade once, from clear to black in two seconds, and each opening plays it. Completion
// starts the way back and runs the forward action; arrival at the clear end runs the backward
// action and closes the form.
void UIAlienMaskForm::OnInit(BaseParams*)
{
    Image* mask = ImgMask.Get();
    if (!mask) return;
    Color clear = mask->GetColor();
    clear.a = 0;
    mask->SetColor(clear);
    mFade = Tweens::ColorTo(mask, Color{0, 0, 0, 1}, 2.0f);
    // The same tween is needed again for the way back and for later openings, so it must outlive
    // its completion.
    mFade->SetAutoKill(false);
    // The callback is stored in the tween itself. A shared pointer captured there would make the
    // tween own itself and never be freed.
    std::weak_ptr<Tween> weak = mFade;
    Ref<UIAlienMaskForm> self(this);
    mFade->OnComplete([weak, self] {
        if (auto fade = weak.lock()) fade->PlayBackwards();
        if (UIAlienMaskForm* form = self.Get(); form && form->onForward) form->onForward();
    });
    mFade->OnRewind([self] {
        UIAlienMaskForm* form = self.Get();
        if (!form) return;
        if (form->onBackwork) form->onBackwork();
        if (form->Svc().UI) form->Svc().UI->CloseUIForm(form);
    });
}

// The actions are set before the fade starts, because its callbacks read them from the form.
void UIAlienMaskForm::OnOpen(BaseParams* userData)
{
    if (userData) {
        onForward = userData->ActionParam1;
        onBackwork = userData->ActionParam2;
    }
    if (mFade) mFade->PlayForward();
}

void UIAlienMaskForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIAlienMaskForm>("UIAlienMaskForm", UIFormFields<UIAlienMaskForm>());
}

// An IntParam1 of 1 shows the verdict; other values, or no parameters, start the talk from its
// first line.
void UIAlienTalkForm::OnOpen(BaseParams* userData)
{
    talkIndex = 0;
    isEnd = userData && userData->IntParam1 == 1;
    score = userData ? userData->IntParam2 : 0;
    Node* evaluation = ImgEvaluation.Get();
    if (!isEnd) {
        if (evaluation) evaluation->SetActive(false);
        NextTalk();
        return;
    }
    // Scores of 1 and above share the first closing line and lower ones get the second, while the
    // grade text below tells 2, 1 and 0 apart.
    const size_t line = score >= 1 ? 0 : 1;
    if (Text* text = TxtEvaluation.Get(); text && line < talkEnd.size())
        Tweens::TypeText(text, talkEnd[line], 1.0f)->PlayForward();
    if (score == 2)
        MethodExtensionForScene::SetText(TxtScore.Get(), "优秀");
    else if (score == 1)
        MethodExtensionForScene::SetText(TxtScore.Get(), "平凡");
    else if (score == 0)
        MethodExtensionForScene::SetText(TxtScore.Get(), "不合格");
    if (evaluation) evaluation->SetActive(true);
}

// Shows the line at talkIndex and moves on. With three lines, OnOpen shows the first, two clicks
// show the others and the third click closes the form and raises the start event. The form is
// asked to close before the event goes out. Once the verdict is up, calls have no effect.
void UIAlienTalkForm::NextTalk()
{
    if (isEnd) return;
    if (talkIndex < 0 || size_t(talkIndex) >= talkStart.size()) {
        if (Svc().UI) Svc().UI->CloseUIForm(this);
        RaiseCommonEvent(GameEventId::GameAlienLevelStart);
        return;
    }
    for (const auto& bubble : GoTalks)
        if (Node* node = bubble.Get()) node->SetActive(false);
    const size_t i = size_t(talkIndex);
    // orderLst names the bubble that speaks each line, and lines beyond its end use bubble 0. With
    // the order 0, 1 and three lines, the third is spoken by bubble 0.
    const int32_t bubble = i < orderLst.size() ? orderLst[i] : 0;
    if (bubble >= 0 && size_t(bubble) < GoTalks.size()) {
        if (Node* node = GoTalks[size_t(bubble)].Get()) node->SetActive(true);
        if (size_t(bubble) < TxtTalks.size())
            if (Text* text = TxtTalks[size_t(bubble)].Get()) Tweens::TypeText(text, talkStart[i], 0.5f)->PlayForward();
    }
    // Advances even when the bubble number fits no node, so a bad entry in orderLst costs one line
    // and does not stop the talk.
    ++talkIndex;
}

// The continue button raises the level's enter event, not the start event that ends the talk.
void UIAlienTalkForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    if (go->Name == "BtnTalk") {
        NextTalk();
    } else if (go->Name == "BtnExit") {
        ToWorldMap(Svc());
    } else if (go->Name == "BtnGoOn") {
        if (Svc().UI) Svc().UI->CloseUIForm(this);
        RaiseCommonEvent(GameEventId::GameAlienLevelEnter);
    }
}

void UIAlienTalkForm::Register(ComponentRegistry& registry)
{
    // The lists are not among the header's RP_REFS, so each is bound here by name.
    registry.Register<UIAlienTalkForm>("UIAlienTalkForm", UIFormFields<UIAlienTalkForm>()
                                                              .Refs("TxtTalks", &UIAlienTalkForm::TxtTalks)
                                                              .Refs("GoTalks", &UIAlienTalkForm::GoTalks)
                                                              .Field("orderLst", &UIAlienTalkForm::orderLst)
                                                              .Field("talkStart", &UIAlienTalkForm::talkStart)
                                                              .Field("talkEnd", &UIAlienTalkForm::talkEnd));
}

} // namespace rp
