/*
 * Fills the UI gallery with the play screens in several states. Each entry has a name, a form id,
 * a function that opens the form and, where the bare form is not enough, a second one that puts
 * sample contents in it. The fillers look the form up by id, so they need the opener to have run,
 * and do nothing when the lookup fails. The display's fillers build on each other: the judged and
 * paused states start from FillHud, and the slower one starts from the paused state.
 */
#include "game/GameGallery.h"

#include "score/TimingSummary.h"

#include "game/HitLabel.h"
#include "game/HitLabelPool.h"

#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "game/UIAlienMainForm.h"
#include "game/UIAlienStoryForms.h"
#include "game/UIGameLoading.h"
#include "game/UIGameResultForm.h"
#include "score/Json2Notation.h"
#include "score/NotationPlayer.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"
#include "ui/UIManager.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

namespace {

// Gives null both when the lookup gives null and when the open form is of another class, so one
// test at the caller covers both cases.
template<class F>
F* Opened(UIComponent& ui, int32_t id)
{
    return dynamic_cast<F*>(ui.Manager().GetOpenForm(id));
}

// Two bars of a groove: eighths on the hi-hat hand, an accent and a roll.
constexpr const char* kSampleScore =
    R"({"BPM": 96, "StartOffset": 0, "TimeSignature": {"Numerator": 4, "Denominator": 4},
  "Notes": [{"Pitch": 15, "Duration": 240, "Time": 0}, {"Pitch": 13, "Duration": 240, "Time": 0.3125},
            {"Pitch": 14, "Duration": 480, "Time": 0.625}, {"Pitch": 15, "Duration": 240, "Time": 1.25},
            {"Pitch": 13, "Duration": 240, "Time": 1.5625}, {"Pitch": 37, "Duration": 480, "Time": 1.875},
            {"Pitch": 15, "Duration": 480, "Time": 2.5}, {"Pitch": 13, "Duration": 480, "Time": 3.125}]})";

// The openers pass on the address of this object, so it is static to outlive the call. Every call
// resets and returns the same object, so a form still reading it would see its values cleared.
BaseParams& LoaderParams()
{
    static BaseParams params;
    params.Reset();
    return params;
}

// Kept apart from the loader's object, so opening a talk form leaves the loader's parameters
// alone. Two calls to this function still share one object, and the later values replace the
// earlier ones.
BaseParams& TalkParams(int32_t closing, int32_t grade)
{
    static BaseParams params;
    params.Reset();
    params.IntParam1 = closing;
    params.IntParam2 = grade;
    return params;
}

void FillHud(UIComponent& ui)
{
    auto* hud = Opened<UIAlienMainForm>(ui, UIFormId::UIAlienMain);
    if (!hud) return;
    // The sample figures fit kSampleScore: 96 is its BPM, and 4 perfect, 1 good, 2 normal and 1
    // missed make its 8 notes. Change them together with the score.
    MethodExtensionForScene::SetText(hud->TxtSong.Get(), "四分音符");
    MethodExtensionForScene::SetText(hud->TxtBpm.Get(), 96);
    MethodExtensionForScene::SetText(hud->TxtCurrScore.Get(), 10.5);
    MethodExtensionForScene::SetText(hud->TxtTotalScore.Get(), 16);
    MethodExtensionForScene::SetText(hud->TxtPerfect.Get(), 4);
    MethodExtensionForScene::SetText(hud->TxtGood.Get(), 1);
    MethodExtensionForScene::SetText(hud->TxtMiss.Get(), 1);
    MethodExtensionForScene::SetText(hud->TxtCombo.Get(), "X5");
    if (hud->ImgProgress) hud->ImgProgress->SetFillAmount(0.4f);
    hud->PerfectShowTime = hud->ComboShowTime = 60;
    MethodExtensionForScene::SetText(hud->TxtNormal.Get(), 2);
    if (NotationPlayer* player = hud->Player.Get()) {
        player->ClearNotation();
        // The note times in kSampleScore are seconds at its own tempo: at 96 BPM a beat lasts
        // 0.625 s and an eighth 0.3125 s. A new BPM there means working out each Time again.
        player->CreateNotation(Json2Notation::JsonToData(kSampleScore));
    }
}

// The HUD mid-song: a count-in figure, and labels of notes judged early and late.
void FillHudPlaying(UIComponent& ui)
{
    FillHud(ui);
    auto* hud = Opened<UIAlienMainForm>(ui, UIFormId::UIAlienMain);
    if (!hud) return;
    if (Text* count = hud->TxtCountIn.Get()) {
        MethodExtensionForScene::SetText(count, "2");
        count->GetNode()->SetActive(true);
    }
    // This pool lives only for this call, but the label nodes belong to the form and the pool does
    // not hide them when it goes. As nothing advances it, the labels stay where Show put them, at
    // full size, instead of rising and vanishing.
    HitLabelPool labels;
    labels.Bind(hud->HitLabels);
    // 62 ms early lies between the 50 and 100 ms windows, so the offset agrees with the Good tier
    // and is shown unclamped.
    labels.Show(HitLabel::For(HitLevel::Good, -0.062f, 50, 100, 150), 120, 70);
    // 121 ms late lies between 100 and 150, inside the Normal window.
    labels.Show(HitLabel::For(HitLevel::Normal, 0.121f, 50, 100, 150), 420, 70);
    labels.Show(HitLabel::Missed(), 620, 70);
}

// Only the look of a pause: the panel is switched on over the filled display, and no pause state
// is entered here.
void FillHudPaused(UIComponent& ui)
{
    FillHud(ui);
    if (auto* hud = Opened<UIAlienMainForm>(ui, UIFormId::UIAlienMain))
        if (Node* panel = hud->GoPause.Get()) panel->SetActive(true);
}

// Paused to practise slower with the tempo ladder on: the speed shows beside its buttons.
void FillHudPausedSlower(UIComponent& ui)
{
    FillHudPaused(ui);
    if (auto* hud = Opened<UIAlienMainForm>(ui, UIFormId::UIAlienMain)) {
        MethodExtensionForScene::SetText(hud->TxtSpeed.Get(), "70%");
        // Set without notifying, so no listener reacts to a sample value as if the player had
        // pressed the toggle.
        if (Toggle* ladder = hud->TgLadder.Get()) ladder->SetIsOnWithoutNotify(true);
    }
}

} // namespace

// Variants of one form share its id and differ in their name and filler. A null filler leaves the
// form as its opener made it.
void AddPlayGallery()
{
    UIGallery::Add({"UIGameLoading", UIFormId::UIGameLoading,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameLoading, &LoaderParams()); },
                    [](UIComponent& ui) {
                        if (auto* loader = Opened<UIGameLoading>(ui, UIFormId::UIGameLoading)) {
                            MethodExtensionForScene::SetText(loader->TxtName.Get(), "四分音符");
                            // This entry opens the loader with the same empty parameters as the
                            // failed one below, so the message and the retry are hidden here to
                            // picture a load still under way.
                            if (loader->TxtMessage) loader->TxtMessage->GetNode()->SetActive(false);
                            if (Node* retry = loader->BtnRetry.Get()) retry->SetActive(false);
                            loader->ShowProgress(45);
                        }
                    }});
    // Without addresses the loader stops at once with its message and the retry.
    UIGallery::Add({"UIGameLoading-failed", UIFormId::UIGameLoading,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameLoading, &LoaderParams()); }, nullptr});
    UIGallery::Add({"UIAlienMainForm", UIFormId::UIAlienMain,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienMain); }, FillHud});
    UIGallery::Add({"UIAlienMainForm-judged", UIFormId::UIAlienMain,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienMain); }, FillHudPlaying});
    UIGallery::Add({"UIAlienMainForm-paused", UIFormId::UIAlienMain,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienMain); }, FillHudPaused});
    UIGallery::Add({"UIAlienMainForm-paused-slower", UIFormId::UIAlienMain,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienMain); }, FillHudPausedSlower});
    UIGallery::Add({"UIGameResultForm-practice", UIFormId::UIGameResult,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameResult); },
                    [](UIComponent& ui) {
                        auto* form = Opened<UIGameResultForm>(ui, UIFormId::UIGameResult);
                        if (!form) return;
                        // The figures are given by position, so reordering the members of Figures
                        // would change what the samples mean without a compile error.
                        const UIGameResultForm::Figures f{24, 26, 13, 13, 0, 0, 100};
                        form->Show(f);
                        form->ShowPractice(50);
                    }});
    UIGallery::Add({"UIGameResultForm-ladder", UIFormId::UIGameResult,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameResult); },
                    [](UIComponent& ui) {
                        auto* form = Opened<UIGameResultForm>(ui, UIFormId::UIGameResult);
                        if (!form) return;
                        const UIGameResultForm::Figures f{24, 26, 13, 12, 0, 1, 92};
                        form->Show(f);
                        // The practice entry above leaves the second argument out; passing 75
                        // beside 70 is what makes this the ladder's variant.
                        form->ShowPractice(70, 75);
                    }});
    UIGallery::Add({"UIGameResultForm", UIFormId::UIGameResult,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameResult); },
                    [](UIComponent& ui) {
                        auto* form = Opened<UIGameResultForm>(ui, UIFormId::UIGameResult);
                        if (!form) return;
                        form->Show({30.5f, 36, 12, 14, 1, 3, 83});
                        // The line a recorded run shows: a new best over an earlier one.
                        form->ShowBest(30, 26);
                        // Strokes a little late on the whole, beat 3 rushed.
                        std::vector<StrokeTiming> strokes;
                        // 48 strokes go round beats 1 to 4, twelve on each. The jitter steps
                        // through -5 to 5 in a fixed order, with no random numbers, so the picture
                        // is the same every time. Beat 3 lands between -29 and -19 and the others
                        // between 10.5 and 25.5, which averages about 7.5 overall.
                        for (int i = 0; i < 48; ++i) {
                            const int beat = 1 + i % 4;
                            const float jitter = static_cast<float>((i * 7) % 11) - 5.0f;
                            strokes.push_back({beat == 3 ? -24.0f + jitter : 18.0f + jitter * 1.5f, beat, 0});
                        }
                        form->ShowTiming(TimingSummary::Of(strokes), 50, 100);
                        RetMusicRankProto r;
                        // Set by hand to the number of rows below; a row added or removed must
                        // change it too.
                        r.Size = 4;
                        // The last row is the player's own and repeats the 83 given to Show above,
                        // so the ranking and the result agree.
                        r.RankList = std::vector<RetMusicRankProto::RankItem>{{false, "小明", 98, 1, 7, 36},
                                                                              {false, "乐乐", 95, 2, 8, 34},
                                                                              {false, "豆豆", 90, 3, 9, 32},
                                                                              {false, "我", 83, 7, 0, 30}};
                        // Handed straight to the form's rank handler, so the rows appear without
                        // this filler asking for a ranking.
                        form->OnRank(r);
                    }});
    UIGallery::Add({"UIAlienStartForm", UIFormId::UIAlienStart,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienStart); }, nullptr});
    UIGallery::Add({"UIAlienTalkForm", UIFormId::UIAlienTalk,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienTalk, &TalkParams(0, 0)); }, nullptr});
    // Differs from the entry above only in its parameters: closing is 1 instead of 0, and the
    // grade is 2.
    UIGallery::Add({"UIAlienTalkForm-closing", UIFormId::UIAlienTalk,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIAlienTalk, &TalkParams(1, 2)); }, nullptr});
    // The fade over the start screen, part of the way to black.
    UIGallery::Add({"UIAlienMaskForm", UIFormId::UIAlienMask,
                    [](UIComponent& ui) {
                        // The start form is opened first so that the mask has a screen to cover.
                        // The entry's id is the mask's, the form being shown.
                        ui.OpenUIForm(UIFormId::UIAlienStart);
                        ui.OpenUIForm(UIFormId::UIAlienMask);
                    },
                    nullptr});
}

} // namespace rp
