#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "network/replies/ReplyRecords.h"
#include "ui/UIFormBase.h"

#include <optional>
#include <vector>

namespace rp {

class ComponentRegistry;

// The home screen's decoration: a background and a pet from the account's goods, previewed
// here and saved with the confirm button.
class UIHomeSettingForm : public UIFormBase {
public:
    using GoodsItem = RetUserPackageProto::GoodsItem;
    static constexpr int32_t kPetType = 1;
    static constexpr int32_t kBgType = 2;
    static constexpr const char* kNotOwnedTip = "尚未拥有，请先在商城购买";

    RP_REFS((Image, ImgBg), (Image, ImgPet), (Node, ContainerBg), (Node, ContainerPet))
    std::vector<GoodsItem> lstBg;
    std::vector<GoodsItem> lstPet;
    // The chosen goods; none until one is found in the saved settings or tapped.
    std::optional<GoodsItem> itemBg;
    std::optional<GoodsItem> itemPet;

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;
    void OnBtnClick(Node* go) override;

    void OnGoodsClick(const GoodsItem& goods);
    // The goods of a package reply in their two rows.
    void ShowPackage(const RetUserPackageProto& reply);
    // Goods of one type, owned ones first, otherwise in reply order.
    static std::vector<GoodsItem> OfType(const std::vector<GoodsItem>& goods, int32_t type);

private:
    void Fill(const char* itemName, Ref<Node> container, std::vector<GoodsItem> list, bool background);
    void Save();
    // The saved background and pet in the preview.
    void ShowSaved();
    void OnSaved(const RetUserUpdateinfoProto& reply);

    // What the save in flight sent: the reply applies these, whatever was tapped meanwhile.
    std::optional<GoodsItem> mSentBg;
    std::optional<GoodsItem> mSentPet;
};

} // namespace rp
