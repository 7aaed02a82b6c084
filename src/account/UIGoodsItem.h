#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "framework/BaseAction.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

namespace rp {

class ComponentRegistry;
class EventUserData;

// A background or pet the account may use (the "UIBgItem" and "UIPetItem" templates): its
// thumbnail, and a selection mark that follows the saved home settings, not the pending choice.
class UIGoodsItem : public UIItemBase {
public:
    using GoodsItem = RetUserPackageProto::GoodsItem;

    // GoLock: over goods the account does not own; they can be neither picked nor tried on.
    RP_REFS((Image, ImgItem), (Node, GoSelect), (Node, GoLock))
    GoodsItem item;
    BaseAction<GoodsItem> onClick;

    static void Register(ComponentRegistry& registry);
    void Init(const GoodsItem& goods, BaseAction<GoodsItem> click);
    void OnBtnClick() override;
    void OnBeforeDestroy() override;

    bool Selected() const;

private:
    void RefreshSelect();
    void OnUserSetting(const EventUserData& data);
    bool mListening = false;
};

} // namespace rp
