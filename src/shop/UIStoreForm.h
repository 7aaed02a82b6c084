#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "network/replies/ReplyRecords.h"
#include "shop/CargoType.h"
#include "ui/UIFormBase.h"
#include "ui/widgets/TabControl.h"

#include <cstdint>
#include <vector>

namespace rp {

class ComponentRegistry;
struct HttpCallBackArgs;

// The points store: real and virtual goods by kind, bought with the account's points after a
// confirmation. The server decides every purchase; the screen shows what it answered.
class UIStoreForm : public UIFormBase {
public:
    RP_REFS((Text, TxtScore), (Node, Container), (TabControl, Tabs), (Text, TxtEmpty))
    // The line shown while the chosen kind has no goods.

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;
    // "BtnReal" lists the real goods, "BtnUnreal" the virtual ones.
    void OnInit(BaseParams* userData) override;

    // Asks the server for the goods of one kind.
    void ListCargo(CargoType type);
    // Shows a reply of the list call for `type`; a reply for a kind no longer chosen is dropped.
    void ShowCargo(CargoType type, const RetStoreListProto& reply);
    // The action of the goods items: confirm, then buy.
    void OnCargoClick(int32_t cargoId);

    CargoType Kind() const { return mKind; }
    bool Buying() const { return mBuying; }

private:
    void Buy(int32_t cargoId);
    void OnBought(int32_t cargoId, const RetStoreBuyProto& reply);
    void ShowEmpty(bool empty);
    void ShowScore();
    void SelectTab(int index);
    void KeepSelectedTabBright();

    CargoType mKind = CargoType::None;
    // A purchase is on its way: further confirmations send nothing until it is answered.
    bool mBuying = false;
};

} // namespace rp
