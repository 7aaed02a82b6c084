/*
 * Keeps a list of sample screens, each with a function that opens a form and, where needed, one
 * that fills it afterwards. The built-in samples open through UIComponent, and their Fill
 * functions work by dispatching the events the forms listen for. Add and Entries share one list,
 * so screens added later appear beside the built-in ones.
 */
#include "ui/UIGallery.h"

#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/SysEventId.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"

namespace rp {

namespace {

// The record lives on the stack, so listeners may use the pointer only until Dispatch returns.
// With no event component nothing is sent.
void Dispatch(uint16_t id, float value)
{
    if (!GameEntry::Event || !GameEntry::Event->CommonEvent) return;
    BaseParams p;
    p.FloatParam1 = value;
    GameEntry::Event->CommonEvent->Dispatch(id, &p);
}

UIGalleryEntry Dialog(const char* name, DialogFormType type, const char* content)
{
    // The lambda copies the pointer and not the text, so content must outlive the entry, as a
    // string literal does.
    return {name, UIFormId::UIDialog, [type, content](UIComponent& ui) { ui.OpenDialogForm(type, content); }, nullptr};
}

std::vector<UIGalleryEntry>& AllEntries()
{
    // Built on the first call, so Add works whichever caller comes first, even during static
    // initialisation.
    static std::vector<UIGalleryEntry> entries = {
        {"UILaunchForm", UIFormId::UILaunch, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UILaunch); },
         [](UIComponent&) { Dispatch(SysEventId::PreloadUpdate, 60.f); }},
        {"UILaunchForm-error", UIFormId::UILaunch, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UILaunch); },
         [](UIComponent&) {
             if (GameEntry::Event && GameEntry::Event->CommonEvent)
                 GameEntry::Event->CommonEvent->Dispatch(SysEventId::LaunchError);
         }},
        {"UITipForm", UIFormId::UITip, [](UIComponent& ui) { ui.OpenTipForm("网络连接失败，请检查网络后重试", 30.f); },
         nullptr},
        {"UITipForm-long", UIFormId::UITip,
         [](UIComponent& ui) {
             ui.OpenTipForm("设备连接已断开，请确认练习垫电源已打开并靠近手机，然后在蓝牙设备中重新搜索连接", 30.f);
         },
         nullptr},
        Dialog("UIDialogForm", DialogFormType::Confirm, "确定要退出当前账号吗？"),
        Dialog("UIDialogForm-Normal", DialogFormType::Normal, "绑定成功"),
        Dialog("UIDialogForm-Bind", DialogFormType::Bind, ""),
        Dialog("UIDialogForm-LogOut", DialogFormType::LogOut, ""),
        Dialog("UIDialogForm-ChangeNick", DialogFormType::ChangeNick, ""),
        {"UINetLoadingForm", UIFormId::UINetLoading, [](UIComponent& ui) { ui.OpenNetLoading(nullptr); }, nullptr},
        {"UILoadingForm", UIFormId::UILoading, [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UILoading); },
         [](UIComponent&) { Dispatch(SysEventId::LoadingProgressChange, 42.5f); }},
    };
    return entries;
}

} // namespace

const std::vector<UIGalleryEntry>& UIGallery::Entries()
{
    // This is the live list: a later Add shows through the reference, but may move the entries, so
    // iterators must not be kept across it.
    return AllEntries();
}

void UIGallery::Add(UIGalleryEntry entry)
{
    std::vector<UIGalleryEntry>& entries = AllEntries();
    for (UIGalleryEntry& e : entries)
        if (e.Name == entry.Name) {
            // Replacing in place keeps the entry's position in the list.
            e = std::move(entry);
            return;
        }
    entries.push_back(std::move(entry));
}

} // namespace rp
