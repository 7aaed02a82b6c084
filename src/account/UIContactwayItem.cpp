/*
 * Shows one contact of the operator and copies its value when tapped. Init fills the two texts
 * from a reply entry; the tap later reads the value back from the text on screen, so no separate
 * copy is kept.
 */
#include "account/UIContactwayItem.h"

#include "account/AccountSession.h"
#include "account/AccountTexts.h"
#include "engine/ComponentRegistry.h"
#include "platform/Platform.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

const char* UIContactwayItem::TypeLabel(int32_t type)
{
    // The number comes from the server and may match no enumerator. Such a value, say 4, leaves
    // the switch and returns null, and Init then does not touch the type text.
    switch (static_cast<ContactType>(type)) {
        case ContactType::Mobile:
            return "手机：";
        case ContactType::Wechat:
            return "微信：";
        case ContactType::Email:
            return "邮箱：";
    }
    return nullptr;
}

void UIContactwayItem::Init(const RetMessageContactwayProto::Contactway& item)
{
    if (const char* label = TypeLabel(item.Type)) MethodExtensionForScene::SetText(TxtType.Get(), label);
    MethodExtensionForScene::SetText(TxtValue.Get(), item.Contact);
}

void UIContactwayItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    Ref<UIContactwayItem> self(this);
    // The copy is made when the tip has closed, or at once if another tip is showing. The item may
    // be gone by then, so the reference is tested first.
    AccountSession::TipThen(AccountTexts::Copied, [self] {
        if (!self || !self->TxtValue) return;
        if (ISystem* system = Platform::Get().System.get()) system->SetClipboardText(self->TxtValue->GetText());
    });
}

void UIContactwayItem::Register(ComponentRegistry& registry)
{
    registry.Register<UIContactwayItem>("UIContactwayItem", FieldBinder<UIContactwayItem>{});
}

} // namespace rp
