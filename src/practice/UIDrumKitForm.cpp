/*
 * Shows one instrument of the drum kit manager and edits its pad rules. Refresh draws from the
 * manager's state; OnUpdate calls it when the hit serial or the number of instruments has changed,
 * and the handlers call it after a change. An edit travels from a row through OnPadChange to the
 * manager's Apply, on a copy of the settings, and returns to the screen by the redraw. Setting
 * mShownSerial to UINT64_MAX marks a redraw that no hit caused, which keeps learning from
 * switching the instrument.
 */
#include "practice/UIDrumKitForm.h"

#include "device/UsbComponent.h"
#include "device/kit/DrumKitManager.h"
#include "engine/ComponentRegistry.h"
#include "framework/GameEntry.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>

namespace rp {

using M = MethodExtensionForScene;

namespace {

constexpr int32_t kThresholdStep = 5;

DrumKitManager* KitsOf(const Services& svc)
{
    return svc.Usb ? svc.Usb->drumKitManager.get() : nullptr;
}

} // namespace

void UIDrumKitForm::OnZeltoDestroy()
{
    mRows.clear();
    UIUpdatedForm::OnZeltoDestroy();
}

void UIDrumKitForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    mLearning = false;
    if (DrumKitManager* kits = KitsOf(Svc())) mKit = kits->Active();
    mShownSerial = UINT64_MAX;
    mShownInstruments = SIZE_MAX;
    Refresh();
}

void UIDrumKitForm::OnClose()
{
    mLearning = false;
    UIFormBase::OnClose();
}

DrumKit* UIDrumKitForm::Kit() const
{
    DrumKitManager* kits = KitsOf(Svc());
    return kits && !mKit.empty() ? &kits->Kit(mKit) : nullptr;
}

// The reset serial keeps the chosen name even while learning; a later hit may then switch to the
// active instrument.
void UIDrumKitForm::ShowKit(const std::string& name)
{
    mKit = name;
    mShownSerial = UINT64_MAX;
    Refresh();
}

std::vector<int32_t> UIDrumKitForm::RowNotes() const
{
    std::vector<int32_t> notes;
    if (!Content) return notes;
    for (Node* child : Content->Children())
        if (child->ActiveSelf())
            if (auto* row = child->GetComponent<UIDrumPadItem>()) notes.push_back(row->Note());
    return notes;
}

void UIDrumKitForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    DrumKitManager* kits = KitsOf(Svc());
    if (go->Name == "BtnNextKit" && kits) {
        const auto names = kits->Instruments();
        auto it = std::find(names.begin(), names.end(), mKit);
        // Wraps round: of A, B and C, C leads to A, and so does a name that is not in the list.
        ShowKit(it == names.end() || it + 1 == names.end() ? names.front() : *(it + 1));
    } else if (go->Name == "BtnLearn") {
        mLearning = !mLearning;
        mShownSerial = UINT64_MAX;
        Refresh();
    } else if (go->Name == "BtnHandsOnly") {
        if (DrumKit* kit = Kit()) SetHandsOnly(!kit->Settings.HandsOnly());
    }
}

// Apply gets a changed copy, and the redraw reads the manager's settings again, so the screen
// follows what the manager holds even after a failed save.
void UIDrumKitForm::SetHandsOnly(bool on)
{
    DrumKit* kit = Kit();
    DrumKitManager* kits = KitsOf(Svc());
    if (!kit || !kits) return;
    KitSettings settings = kit->Settings;
    settings.SetHandsOnly(on);
    if (!kits->Apply(kit->Name, settings) && Owner()) Owner()->OpenTipForm("设置没能保存，请再试一次", 1.5f);
    mShownSerial = UINT64_MAX;
    Refresh();
}

void UIDrumKitForm::OnPadChange(int32_t note, UIDrumPadItem::Change change)
{
    DrumKit* kit = Kit();
    DrumKitManager* kits = KitsOf(Svc());
    if (!kit || !kits) return;
    KitSettings settings = kit->Settings;
    PadRule rule = settings.Filter.Rule(note);
    switch (change) {
        case UIDrumPadItem::Change::Counts:
            rule.Counts = !rule.Counts;
            break;
        case UIDrumPadItem::Change::Softer:
            // From 5 the step would reach 0, so it is held at 1, the lowest threshold.
            rule.Threshold = std::max(1, rule.Threshold - kThresholdStep);
            break;
        case UIDrumPadItem::Change::Harder:
            // From 1 the step goes to 5 rather than 6, so the way up is 1, 5, 10 and on to 125,
            // then 127.
            rule.Threshold = std::min(127, rule.Threshold == 1 ? kThresholdStep : rule.Threshold + kThresholdStep);
            break;
    }
    settings.Filter.Pads[note] = rule;
    if (!kits->Apply(kit->Name, settings) && Owner()) Owner()->OpenTipForm("设置没能保存，请再试一次", 1.5f);
    mShownSerial = UINT64_MAX;
    Refresh();
}

void UIDrumKitForm::OnUpdate()
{
    if (!GetNode() || !GetNode()->ActiveInHierarchy()) return;
    DrumKitManager* kits = KitsOf(Svc());
    if (!kits) return;
    // The count is compared as well, so that an instrument that appears without a hit gets listed.
    if (kits->HitSerial() != mShownSerial || kits->Instruments().size() != mShownInstruments) Refresh();
}

void UIDrumKitForm::Refresh()
{
    DrumKitManager* kits = KitsOf(Svc());
    if (!kits) {
        M::SetText(TxtKit.Get(), "没有乐器");
        return;
    }
    // Learning follows the pads struck: the instrument of the last hit is shown.
    if (mLearning && kits->HitSerial() != mShownSerial && mShownSerial != UINT64_MAX) mKit = kits->Active();
    // Must follow the learning check above, which compares the old value with the new one: 41
    // shown and 42 now means a new hit, so mKit becomes the active instrument.
    mShownSerial = kits->HitSerial();
    const auto names = kits->Instruments();
    mShownInstruments = names.size();
    if (mKit.empty()) mKit = kits->Active();
    std::string all;
    for (const std::string& name : names) {
        const DrumKit* known = kits->Find(name);
        all += (all.empty() ? "" : "、") + name + (known && known->Attached ? "（已连接）" : "");
    }
    M::SetText(TxtInstruments.Get(), all);
    M::SetText(TxtKit.Get(), mKit);
    M::SetText(TxtLearn.Get(), mLearning ? "学习中" : "学习");
    M::SetText(TxtHint.Get(), mLearning ? "敲一下鼓垫，它会排到最上面" : "点“学习”，再敲要设置的鼓垫");

    DrumKit& kit = kits->Kit(mKit);
    M::SetActive(GoHandsOnly.Get(), kit.Settings.HandsOnly());
    // These point into kit.Pads and are used only within this call. While learning, last serials
    // of 7, 12 and 9 are put in the order 12, 9, 7.
    std::vector<const HeardPad*> pads;
    for (const auto& [note, pad] : kit.Pads) pads.push_back(&pad);
    if (mLearning)
        std::stable_sort(pads.begin(), pads.end(),
                         [](const HeardPad* a, const HeardPad* b) { return a->LastSerial > b->LastSerial; });
    M::SetActive(TxtEmpty.Get(), pads.empty());

    if (!mItemTemplate) {
        // Hits keep calling Refresh while the item loads; the flag keeps them from starting a
        // second load.
        if (mItemLoading || pads.empty()) return;
        mItemLoading = true;
        Ref<UIDrumKitForm> self(this);
        LoadItem(UIItemId::DrumPadItem, [self](std::shared_ptr<Template> item) {
            if (!self) return;
            // Cleared on failure too, so a later Refresh tries again.
            self->mItemLoading = false;
            if (!item) {
                GameEntry::LogError(std::string("item ") + UIItemId::DrumPadItem + " 不存在");
                return;
            }
            self->mItemTemplate = std::move(item);
            self->mShownSerial = UINT64_MAX;
            self->Refresh();
        });
        return;
    }
    Ref<UIDrumKitForm> self(this);
    // Rows are added but not taken away: with 5 rows and 3 pads the last two are hidden below. The
    // break on a failed row is needed, since mRows would not grow and the loop would not end.
    while (mRows.size() < pads.size() && Content) {
        Node* node = CreateItem(*mItemTemplate, Content.Get());
        auto* row = node ? node->GetComponent<UIDrumPadItem>() : nullptr;
        if (!row) break;
        row->Init([self](int32_t note, UIDrumPadItem::Change change) {
            if (self) self->OnPadChange(note, change);
        });
        mRows.emplace_back(row);
    }
    for (size_t i = 0; i < mRows.size(); ++i) {
        UIDrumPadItem* row = mRows[i].Get();
        if (!row) continue;
        const bool used = i < pads.size();
        M::SetActive(row->GetNode(), used);
        if (used) row->Show(*pads[i], kit.Settings.Filter.Rule(pads[i]->Note));
    }
}

void UIDrumKitForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIDrumKitForm>("UIDrumKitForm", UIFormFields<UIDrumKitForm>());
}

} // namespace rp
