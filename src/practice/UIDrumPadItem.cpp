/*
 * Shows one struck pad in a reusable row and passes button presses on as a note and a kind of
 * change. The row alters no rule itself: Init stores the receiver and hooks the buttons, Show sets
 * the note they report, and OnDespawn undoes Init before the next use. A press counts only with a
 * receiver and a note of 0 or more.
 */
#include "practice/UIDrumPadItem.h"

#include "device/kit/DrumKitManager.h"
#include "device/kit/DrumNames.h"
#include "engine/ComponentRegistry.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

using M = MethodExtensionForScene;

void UIDrumPadItem::Init(BaseAction<int32_t, Change> onChange)
{
    mOnChange = std::move(onChange);
    Wire(true);
}

void UIDrumPadItem::Wire(bool on)
{
    // Lets a second Init replace the receiver without adding the handlers again, which would
    // report one press twice.
    if (on == mWired) return;
    mWired = on;
    auto hook = [this, on](Button* b, void (UIDrumPadItem::*what)()) {
        if (!b) return;
        if (on)
            b->OnClick.Add(Handler<void()>(this, what));
        else
            b->OnClick.Remove(Handler<void()>(this, what));
    };
    hook(BtnCounts.Get(), &UIDrumPadItem::OnCounts);
    hook(BtnLess.Get(), &UIDrumPadItem::OnLess);
    hook(BtnMore.Get(), &UIDrumPadItem::OnMore);
}

void UIDrumPadItem::Show(const HeardPad& pad, const PadRule& rule)
{
    mNote = pad.Note;
    M::SetText(TxtNote.Get(), std::to_string(pad.Note));
    M::SetText(TxtName.Get(), DrumLabel(pad.Note));
    // A velocity of 127 fills the meter, 64 about half.
    if (Image* meter = ImgMeter.Get()) meter->SetFillAmount(static_cast<float>(pad.LastVelocity) / 127.0f);
    M::SetText(TxtVelocity.Get(), std::to_string(pad.LastVelocity));
    M::SetText(TxtCounts.Get(), rule.Counts ? "计入" : "不计入");
    M::SetText(TxtThreshold.Get(), "门槛 " + std::to_string(rule.Threshold));
}

void UIDrumPadItem::OnCounts()
{
    if (mOnChange && mNote >= 0) mOnChange(mNote, Change::Counts);
}

void UIDrumPadItem::OnLess()
{
    if (mOnChange && mNote >= 0) mOnChange(mNote, Change::Softer);
}

void UIDrumPadItem::OnMore()
{
    if (mOnChange && mNote >= 0) mOnChange(mNote, Change::Harder);
}

void UIDrumPadItem::OnDespawn()
{
    UIItemBase::OnDespawn();
    Wire(false);
    // Drops what the callback captured, so a despawned row keeps no hold on its former user.
    mOnChange = nullptr;
}

void UIDrumPadItem::OnZeltoDestroy()
{
    Wire(false);
    UIItemBase::OnZeltoDestroy();
}

void UIDrumPadItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIDrumPadItem>("UIDrumPadItem", FieldBinder<UIDrumPadItem>{});
}

} // namespace rp
