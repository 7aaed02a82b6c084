/*
 * Switches the device screen between two views: searching, with a row for each reported pad, and
 * connected, with the pad's name and address. A scan report goes through OnScaned into a row, the
 * row's callback leads to Connect, and its answer to ShowConnected; losing or ending the link
 * clears the rows and starts a new scan. Answers may come after the form has gone, so the
 * callbacks hold a Ref to it and test that before use. mScanGeneration tells which scan the
 * current list belongs to.
 */
#include "practice/UIBluetoothForm.h"

#include "device/BluetoothComponent.h"
#include "engine/ComponentRegistry.h"
#include "framework/BluetoothEvent.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "platform/ble/BleEnums.h"
#include "practice/PracticeSession.h"
#include "practice/UIEquipItem.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "ui/UIComponent.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/forms/UIDialogForm.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

using M = MethodExtensionForScene;

// The bind listener lives from here until OnZeltoDestroy, whereas the link listener is held only
// while the form is open.
void UIBluetoothForm::OnAwake()
{
    UIFormBase::OnAwake();
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->AddEventListener(UIEventId::BindSuccess, this, &UIBluetoothForm::OnBindSuccess);
}

void UIBluetoothForm::OnZeltoDestroy()
{
    if (Svc().Event && Svc().Event->CommonEvent)
        Svc().Event->CommonEvent->RemoveEventListener(UIEventId::BindSuccess, this, &UIBluetoothForm::OnBindSuccess);
    // Still set only if the form is destroyed without having been closed; otherwise OnClose has
    // removed this listener already.
    if (mListening && Svc().Event && Svc().Event->BluetoothEvent)
        Svc().Event->BluetoothEvent->RemoveEventListener(kLinkLostKey, this, &UIBluetoothForm::OnLinkLost);
    UIFormBase::OnZeltoDestroy();
}

void UIBluetoothForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    auto* user = CurrentUser();
    // The dialog has no way out but its confirm: without a step behind it, it would hold the
    // pupil on this screen for good.
    if (user && !user->AccountEntity.IsBind && Owner()) {
        if (Svc().DialogSteps.Bind)
            Owner()->OpenDialogForm(DialogFormType::Bind, "");
        else
            GameEntry::LogError("绑定设备的步骤不存在：不询问设备编码");
    }
    // The flag keeps a second OnOpen without a close between from adding the listener twice, which
    // would run OnLinkLost twice for one drop.
    if (!mListening && Svc().Event && Svc().Event->BluetoothEvent) {
        Svc().Event->BluetoothEvent->AddEventListener(kLinkLostKey, this, &UIBluetoothForm::OnLinkLost);
        mListening = true;
    }
    ClearList();
    auto* pad = practice::Pad();
    if (pad && pad->IsConnected) {
        ShowConnected(pad->BluetoothName, pad->BluetoothAddress);
    } else {
        ShowSearching();
        Search();
    }
}

void UIBluetoothForm::OnClose()
{
    if (mListening && Svc().Event && Svc().Event->BluetoothEvent)
        Svc().Event->BluetoothEvent->RemoveEventListener(kLinkLostKey, this, &UIBluetoothForm::OnLinkLost);
    mListening = false;
    // Makes reports and item loads still under way for the old scan stale, so they add no rows to
    // the closed form.
    ++mScanGeneration;
    // A connected pad stays connected.
    if (auto* pad = practice::Pad(); pad && !pad->IsConnected) pad->StopScan();
    UIFormBase::OnClose();
}

void UIBluetoothForm::OnBtnClick(Node* go)
{
    UIFormBase::OnBtnClick(go);
    auto* pad = practice::Pad();
    if (!pad) return;
    if (go->Name == "BtnDisConnected") {
        Ref<UIBluetoothForm> self(this);
        pad->DisConnect([self](std::string message) {
            GameEntry::Log(LogCategory::NORMAL, "断开设备成功：信息->" + message);
            if (!self) return;
            self->ClearList();
            self->ShowSearching();
            self->Search();
        });
    } else if (go->Name == "BtnTest") {
        if (!pad->IsConnected) {
            if (Owner()) Owner()->OpenTipForm("请先连接练习垫，再点“测试”", 1.5f);
            return;
        }
        Ref<UIBluetoothForm> self(this);
        pad->Send(test1, true, [self](std::string) {
            GameEntry::Log(LogCategory::NORMAL, " 发送成功 ");
            if (self && self->Owner()) self->Owner()->OpenTipForm("测试指令已发送，练习垫会有反应", 1.5f);
        });
    }
}

// Starts a scan under a new number: once it goes from 3 to 4, reports to the callback holding 3
// are dropped. Rows already listed stay, so callers run ClearList first.
void UIBluetoothForm::Search()
{
    auto* pad = practice::Pad();
    if (!pad) return;
    uint32_t generation = ++mScanGeneration;
    Ref<UIBluetoothForm> self(this);
    pad->Scan([self, generation](std::string address, std::string name) {
        if (!self || self->mScanGeneration != generation) return;
        self->OnScaned(address, name);
    });
}

void UIBluetoothForm::OnScaned(const std::string& address, const std::string& name)
{
    GameEntry::Log(LogCategory::NORMAL, "搜索到设备：名字->" + name + ",蓝牙地址：" + address);
    // Holds the address and name by value because it may run only after the template has loaded.
    // It also uses the bare this, so the load callback has to test self before calling it.
    auto list = [this, address, name] {
        if (!mItemTemplate || !transView) return;
        Node* node = CreateItem(*mItemTemplate, transView.Get());
        auto* item = node ? node->GetComponent<UIEquipItem>() : nullptr;
        if (!item) return;
        Ref<UIBluetoothForm> self(this);
        item->Init(name, address, [self] {
            if (self) self->Connect();
        });
    };
    if (mItemTemplate) {
        list();
        return;
    }
    // After one failed load, later reports end here instead of asking for the item and logging the
    // error again.
    if (mItemMissing) return;
    Ref<UIBluetoothForm> self(this);
    uint32_t generation = mScanGeneration;
    LoadItem(UIItemId::EquipItem, [self, generation, list](std::shared_ptr<Template> item) {
        if (!self) return;
        if (!item) {
            GameEntry::LogError(std::string("item ") + UIItemId::EquipItem + " 不存在");
            self->mItemMissing = true;
            return;
        }
        // The template is kept even when its scan has been superseded; only the row is dropped
        // then. Reports that come in while a load runs each start their own load and add their own
        // row.
        self->mItemTemplate = std::move(item);
        if (self->mScanGeneration == generation) list();
    });
}

void UIBluetoothForm::Connect()
{
    GameEntry::Log(LogCategory::NORMAL, "开始连接设备");
    auto* pad = practice::Pad();
    if (!pad || pad->IsConnected) return;
    GameEntry::Log(LogCategory::NORMAL, "开始连接设备----");
    Ref<UIBluetoothForm> self(this);
    pad->Connect([self](std::string name, std::string address) {
        GameEntry::Log(LogCategory::NORMAL, "连接设备成功 ：地址:" + address);
        auto* pad = practice::Pad();
        // The first characteristic only: later ones find the pad connected already.
        if (!self || !pad || pad->IsConnected) return;
        self->ShowConnected(name, address);
    });
}

void UIBluetoothForm::ShowConnected(const std::string& name, const std::string& address)
{
    // Ends the current list: later reports from a scan still running would otherwise add rows
    // under the connected view.
    ++mScanGeneration;
    ClearList();
    M::SetActive(goSearching.Get(), false);
    M::SetActive(goConnected.Get(), false);
    M::SetActive(goSearched.Get(), true);
    M::SetText(txtEquip.Get(), name + ":" + address);
}

void UIBluetoothForm::ShowSearching()
{
    M::SetActive(goSearching.Get(), true);
    M::SetActive(goConnected.Get(), true);
    M::SetActive(goSearched.Get(), false);
}

void UIBluetoothForm::ClearList()
{
    if (!transView) return;
    for (Node* child : transView->Children()) {
        // Destroyed at the end of the frame: hide it now so it neither shows nor counts.
        child->SetActive(false);
    }
    RemoveAllChild(transView.Get());
}

std::vector<std::string> UIBluetoothForm::ListedAddresses() const
{
    std::vector<std::string> out;
    if (!transView) return out;
    for (Node* child : transView->Children()) {
        // Rows hidden by ClearList may remain children until the end of the frame and must not
        // count.
        if (!child->ActiveSelf()) continue;
        if (auto* item = child->GetComponent<UIEquipItem>()) out.push_back(item->mAddress);
    }
    return out;
}

void UIBluetoothForm::OnBindSuccess(const EventUserData&)
{
    ClearList();
    Search();
}

// Takes the same way back to searching as BtnDisConnected, with a tip because the pupil did not
// ask for it. The frame is not used.
void UIBluetoothForm::OnLinkLost(const std::vector<uint8_t>*)
{
    if (Owner()) Owner()->OpenTipForm("设备连接已断开", 1.f);
    ClearList();
    ShowSearching();
    Search();
}

void UIBluetoothForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIBluetoothForm>("UIBluetoothForm", UIFormFields<UIBluetoothForm>());
}

} // namespace rp
