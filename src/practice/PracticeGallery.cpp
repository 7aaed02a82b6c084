/*
 * Adds the practice screens to the gallery, most of them with made-up contents. An entry pairs a
 * form id with a step that opens the form and, where contents are needed, a second step that finds
 * the open form by that id and fills it through its own display methods. The metronome samples
 * also share the session cache, so their opening step sets the speed builder before the form
 * opens. The drum kit sample feeds notes to the kit manager and then asks the form to show that
 * kit.
 */
#include "practice/PracticeGallery.h"

#include "framework/BaseParams.h"
#include "practice/MetronomeFormType.h"
#include "practice/PracticeSession.h"
#include "device/UsbComponent.h"
#include "practice/UIBluetoothForm.h"
#include "practice/UIDrumKitForm.h"
#include "practice/UIMetronomeForm.h"
#include "practice/UIRecordForm.h"
#include "practice/UISignalConditioningForm.h"
#include "practice/UIWorkForm.h"
#include "session/CacheData.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp::practice {

namespace {

template<class Form>
Form* OpenForm(UIComponent& ui, int32_t id)
{
    // Gives null both when no form is open under the id and when the open one is of another type,
    // so callers test the result before filling it.
    return dynamic_cast<Form*>(ui.Manager().GetOpenForm(id));
}

void OpenPlain(UIComponent& ui, int32_t id)
{
    ui.OpenUIForm(id);
}

// The speed builder on or off for the metronome screens' samples.
void SetBuilder(bool on)
{
    // Without session data there is no cache to prepare, and the sample opens with whatever the
    // form shows by itself.
    auto* cache = GameEntry::Data ? GameEntry::Data->Cache() : nullptr;
    if (!cache) return;
    // Starting from a fresh object clears fields that an earlier sample or the user's settings
    // left behind.
    cache->Builder = SpeedBuilder();
    cache->Builder.On = on;
    cache->Builder.StartBpm = 60;
    cache->Builder.Step = 5;
    cache->Builder.EveryBars = 4;
    cache->Builder.TargetBpm = 90;
    // The trainer's tempo has to agree with the builder's start. Switching the builder off leaves
    // the current tempo as it is.
    if (on) cache->Bpm = cache->Builder.StartBpm;
}

RetGameWorklistProto SampleWork()
{
    RetGameWorklistProto reply;
    reply.WorkList = std::vector<RetGameWorklistProto::WorkItem>{
        {1, 4, 80, 1, 120, true}, {2, 3, 90, 5, 180, false}, {3, 2, 100, 3, 60, false}};
    // Taken from the list, so adding a sample row keeps the count right; here it is 3.
    reply.WorkCount = static_cast<int32_t>(reply.WorkList->size());
    return reply;
}

} // namespace

void AddGalleryEntries()
{
    UIGallery::Add({"UIBluetoothForm", UIFormId::UIBluetooth,
                    [](UIComponent& ui) {
                        // A bound account, so the screen shows without the bind dialog over it.
                        if (GameEntry::Data && GameEntry::Data->User())
                            GameEntry::Data->User()->AccountEntity.IsBind = true;
                        ui.OpenUIForm(UIFormId::UIBluetooth);
                    },
                    [](UIComponent& ui) {
                        // The form is looked up again here because opening and filling are
                        // separate steps; if it is not open, nothing is filled.
                        if (auto* form = OpenForm<UIBluetoothForm>(ui, UIFormId::UIBluetooth)) {
                            form->OnScaned("C0:DE:5A:D0:00:02", "Tibu-Pad 02");
                            form->OnScaned("C0:DE:5A:D0:00:03", "Tibu-Pad 03");
                        }
                    }});
    UIGallery::Add({"UIMetronomeForm", UIFormId::UIMetronome,
                    [](UIComponent& ui) {
                        // The builder state lives in the shared cache, so the plain sample
                        // switches it off in case the builder sample ran before. This has to
                        // precede the opening.
                        SetBuilder(false);
                        // The parameters are passed by address. They are a static object in
                        // TrainerParams, so the pointer stays valid after this call, though the
                        // next TrainerParams call overwrites the contents.
                        ui.OpenUIForm(UIFormId::UIMetronome,
                                      &TrainerParams(static_cast<int32_t>(MetronomeFormType::Metronome)));
                    },
                    [](UIComponent& ui) {
                        if (auto* form = OpenForm<UIMetronomeForm>(ui, UIFormId::UIMetronome)) {
                            form->SetMeter(Meter::FourQuarter);
                            form->SetMsg(2, 6, 1, 1);
                        }
                    }});
    UIGallery::Add({"UIMetronomeSettingForm", UIFormId::UIMetronomeSetting,
                    [](UIComponent& ui) {
                        // Same cache as the trainer's: without this the plain settings sample
                        // could show the steppers of the builder sample.
                        SetBuilder(false);
                        OpenPlain(ui, UIFormId::UIMetronomeSetting);
                    },
                    nullptr});
    // The speed builder: its steppers on the settings screen, and the trainer in its sixth bar.
    UIGallery::Add({"UIMetronomeSettingForm-builder", UIFormId::UIMetronomeSetting,
                    [](UIComponent& ui) {
                        SetBuilder(true);
                        OpenPlain(ui, UIFormId::UIMetronomeSetting);
                    },
                    nullptr});
    UIGallery::Add({"UIMetronomeForm-builder", UIFormId::UIMetronome,
                    [](UIComponent& ui) {
                        // Sets the cached tempo to 60 before the form opens; the filling step then
                        // replaces the text with a later tempo.
                        SetBuilder(true);
                        ui.OpenUIForm(UIFormId::UIMetronome,
                                      &TrainerParams(static_cast<int32_t>(MetronomeFormType::Metronome)));
                    },
                    [](UIComponent& ui) {
                        if (auto* form = OpenForm<UIMetronomeForm>(ui, UIFormId::UIMetronome)) {
                            form->SetMeter(Meter::FourQuarter);
                            form->SetMsg(1, 14, 2, 1);
                            // Matches bar 5, counted from 0, in the line below: one step of 5
                            // above the start of 60 after the first 4 bars. Change it together
                            // with the builder's sample values.
                            MethodExtensionForScene::SetText(form->TxtBpm.Get(), "65");
                            MethodExtensionForScene::SetText(form->TxtBuilder.Get(),
                                                             SpeedBuilderLine(GameEntry::Data->Cache()->Builder, 5));
                        }
                    }});
    UIGallery::Add({"UIWorkForm", UIFormId::UIWork, [](UIComponent& ui) { OpenPlain(ui, UIFormId::UIWork); },
                    [](UIComponent& ui) {
                        // The made-up reply goes straight to the form's display method, so the
                        // sample rows do not depend on a server.
                        if (auto* form = OpenForm<UIWorkForm>(ui, UIFormId::UIWork)) form->Show(SampleWork());
                    }});
    UIGallery::Add(
        {"UIRecordForm", UIFormId::UIRecord, [](UIComponent& ui) { OpenPlain(ui, UIFormId::UIRecord); },
         [](UIComponent& ui) {
             auto* form = OpenForm<UIRecordForm>(ui, UIFormId::UIRecord);
             if (!form) return;
             RetGameRecordTotalProto totals;
             totals.TotalHits = 1280;
             totals.TotalTime = 3725;
             form->ShowTotals(totals);
             RetGameRecordProto songs;
             songs.RecordList =
                 std::vector<RetGameRecordProto::GameRecord>{{96, 3, 1, 92, 120, std::string("小星星"), 88, 75},
                                                             {110, 1, 2, 85, 340, std::string("欢乐颂"), 76, 190}};
             // Has to match the number of songs listed above, since it is written by hand.
             songs.Size = 2;
             form->ShowSongs(songs);
             RetGameRecordpracticeProto practice;
             practice.RecordList = std::vector<RetGameRecordpracticeProto::GameRecord>{{1, 4, 1, 80, 96, 70, 60.f, 0}};
             // Matches the single practice record above.
             practice.RecordCount = 1;
             form->ShowPractice(practice);
             RetGameProgressProto progress;
             // Practice falls on days 1, 6, 11, 16 and 21 and on the last seven, 23 to 29, so 12
             // of the 30 days have a bar. The values run from 3 to 21, which keeps a practised day
             // apart from an empty one at 0.
             for (int d = 0; d < 30; ++d)
                 progress.Days.push_back({"", d > 22 || d % 5 == 1 ? static_cast<float>((d * 7) % 19 + 3) : 0.0f});
             // Scores wobble upwards, from 55 at the first session to 81 at the last. Sessions 2,
             // 5, 8 and so on carry no second figure, which shows how a gap looks; the others fall
             // from 24 to 3.1.
             for (int i = 0; i < 20; ++i)
                 progress.Sessions.push_back({0, i % 3 != 2, 55.0f + i * 2.0f - (i % 4) * 4.0f,
                                              i % 3 != 2 ? std::optional<float>(24.0f - i * 1.1f) : std::nullopt});
             // Agrees with the days above: day 22 is empty and the seven after it are filled.
             progress.Streak = 7;
             form->ShowProgress(progress);
         }});
    UIGallery::Add({"UIRecordForm-newcomer", UIFormId::UIRecord,
                    [](UIComponent& ui) { OpenPlain(ui, UIFormId::UIRecord); },
                    [](UIComponent& ui) {
                        auto* form = OpenForm<UIRecordForm>(ui, UIFormId::UIRecord);
                        // A default reply has no days or sessions, which gives the form's empty
                        // state. The other display methods are not called.
                        if (form) form->ShowProgress(RetGameProgressProto{});
                    }});
    // No filling step: the form appears as it opens.
    UIGallery::Add({"UISignalConditioningForm", UIFormId::UISignalConditioning,
                    [](UIComponent& ui) { OpenPlain(ui, UIFormId::UISignalConditioning); }, nullptr});
    UIGallery::Add({"UIDrumKitForm", UIFormId::UIDrumKit, [](UIComponent& ui) { OpenPlain(ui, UIFormId::UIDrumKit); },
                    [](UIComponent& ui) {
                        // A plain pointer to a manager that the USB component owns, used within
                        // this step alone.
                        DrumKitManager* kits =
                            GameEntry::UsbComponent ? GameEntry::UsbComponent->drumKitManager.get() : nullptr;
                        auto* form = OpenForm<UIDrumKitForm>(ui, UIFormId::UIDrumKit);
                        if (!kits || !form) return;
                        // A kit heard on its snare head and rim, a tom and the hi-hat pedal.
                        kits->Attached("TD-07 电子鼓");
                        const int32_t hits[][2] = {{38, 96}, {40, 70}, {45, 54}, {44, 30}};
                        int64_t at = 0;
                        // The time is raised before each call, so the hits run from 200000 to
                        // 800000 in rising order. The name has to be the same in the three kit
                        // calls, as it tells which kit is meant.
                        for (const auto& hit : hits) kits->NoteOn("TD-07 电子鼓", 9, hit[0], hit[1], at += 200000);
                        form->ShowKit("TD-07 电子鼓");
                    }});
}

} // namespace rp::practice
