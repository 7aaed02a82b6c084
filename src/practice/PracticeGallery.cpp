#include "practice/PracticeGallery.h"

#include "framework/BaseParams.h"
#include "practice/MetronomeFormType.h"
#include "practice/UIBluetoothForm.h"
#include "practice/UIMetronomeForm.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"

namespace rp::practice {

namespace {

template<class Form>
Form* OpenForm(UIComponent& ui, int32_t id)
{
    return dynamic_cast<Form*>(ui.Manager().GetOpenForm(id));
}

void OpenWith(UIComponent& ui, int32_t id, BaseParams params)
{
    // The form copies its parameters when it opens; the record only has to outlive the call.
    static BaseParams kept;
    kept = std::move(params);
    ui.OpenUIForm(id, &kept);
}

} // namespace

void AddGalleryEntries()
{
    UIGallery::Add({"UIBluetoothForm", UIFormId::UIBluetooth, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIBluetooth); },
                    [](UIComponent& ui) {
                        if (auto* form = OpenForm<UIBluetoothForm>(ui, UIFormId::UIBluetooth)) {
                            form->OnScaned("C0:DE:5A:D0:00:02", "Tibu-Pad 02");
                            form->OnScaned("C0:DE:5A:D0:00:03", "Tibu-Pad 03");
                        }
                    }});
    UIGallery::Add({"UIMetronomeForm", UIFormId::UIMetronome,
                    [](UIComponent& ui) {
                        BaseParams p;
                        p.SetInt(static_cast<int32_t>(MetronomeFormType::Metronome));
                        OpenWith(ui, UIFormId::UIMetronome, std::move(p));
                    },
                    [](UIComponent& ui) {
                        if (auto* form = OpenForm<UIMetronomeForm>(ui, UIFormId::UIMetronome)) {
                            form->SetMeter(Meter::FourQuarter);
                            form->SetMsg(2, 6, 1, 1);
                        }
                    }});
}

} // namespace rp::practice
