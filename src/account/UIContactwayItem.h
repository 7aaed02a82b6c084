#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

#include <cstdint>

namespace rp {

class ComponentRegistry;

// How the operator is reached, as the profile shows them.
enum class ContactType : int32_t { Mobile = 1, Wechat = 2, Email = 3 };

// One way to reach the operator; a tap copies it to the clipboard.
class UIContactwayItem : public UIItemBase {
public:
    RP_REFS((Text, TxtType), (Text, TxtValue))

    static void Register(ComponentRegistry& registry);
    // Known types get their label; others keep the template's.
    void Init(const RetMessageContactwayProto::Contactway& item);
    void OnBtnClick() override;

    // "手机：", "微信：", "邮箱：", or null for another type.
    static const char* TypeLabel(int32_t type);
};

} // namespace rp
