#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIItemBase.h"

#include <cstdint>

namespace rp {

class ComponentRegistry;
class EventUserData;

// One goods entry of the store: name, description, price, picture and the "owned" mark. A tap
// checks ownership and the points the app knows before it asks the store to buy.
class UICargoItem : public UIItemBase {
public:
    RP_REFS((Text, TxtName), (Text, TxtDesc), (Text, TxtPrice), (Image, ImgGoods), (Node, GoOwned))
    RetStoreListProto::CargoItem item;
    BaseAction<int32_t> onClick;

    static void Register(ComponentRegistry& registry);

    void Init(const RetStoreListProto::CargoItem& cargo, BaseAction<int32_t> action);
    void OnBtnClick() override;
    void OnDespawn() override;
    void OnBeforeDestroy() override;

private:
    void OnStoreBuySuccess(const EventUserData& e);
    void StopListening();

    bool mListening = false;
};

} // namespace rp
