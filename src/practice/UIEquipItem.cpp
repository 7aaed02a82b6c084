/*
 * Shows one scanned pad as "name:address" and, on a tap, copies both into the pad component before
 * running the callback given to Init.
 */
#include "practice/UIEquipItem.h"

#include "device/BluetoothComponent.h"
#include "engine/ComponentRegistry.h"
#include "practice/PracticeSession.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UIEquipItem::Init(const std::string& name, const std::string& address, BaseAction<> onClick)
{
    mName = name;
    mAddress = address;
    callback = std::move(onClick);
    // Btn falls back to the inherited btn when it was not bound.
    if (!Btn) Btn = btn;
    MethodExtensionForScene::SetText(TxtName.Get(), name + ":" + address);
}

void UIEquipItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    if (auto* pad = practice::Pad()) {
        pad->BluetoothName = mName;
        pad->BluetoothAddress = mAddress;
    }
    // Runs last, so the callback finds the picked name and address already set.
    if (callback) callback();
}

void UIEquipItem::OnDespawn()
{
    UIItemBase::OnDespawn();
    callback = nullptr;
}

void UIEquipItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIEquipItem>("UIEquipItem", FieldBinder<UIEquipItem>{});
}

} // namespace rp
