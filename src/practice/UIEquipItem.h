#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "ui/UIItemBase.h"

#include <string>

namespace rp {

class ComponentRegistry;

// One pad found by a scan: its name and address; a tap picks it.
class UIEquipItem : public UIItemBase {
public:
    RP_REFS((Text, TxtName), (Button, Btn))
    BaseAction<> callback;
    std::string mName;
    std::string mAddress;

    static void Register(ComponentRegistry& registry);

    void Init(const std::string& name, const std::string& address, BaseAction<> onClick);
    void OnBtnClick() override;
    void OnDespawn() override;
};

} // namespace rp
