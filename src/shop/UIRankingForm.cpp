/*
 * Requests the ranking when the form opens and builds the screen from the reply. OnOpen shows the
 * head picture and sends the user's id; the reply goes to ShowRanking, which clears the old rows,
 * trims the entries and loads the row template. The template's callback then fills the texts at
 * the top from entry 0 and creates a row for each later entry.
 */
#include "shop/UIRankingForm.h"

#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/cache/LoadSpriteExt.h"
#include "network/protos/CourseProtos.h"
#include "network/replies/RetValue.h"
#include "session/CurrentSession.h"
#include "session/DataComponent.h"
#include "session/UserData.h"
#include "shop/UIRankingItem.h"
#include "ui/WebReply.h"
#include "ui/UIFormFields.h"
#include "ui/UIFormId.h"
#include "ui/widgets/MethodExtensionForScene.h"

#include <algorithm>

namespace rp {

std::string UIRankingForm::PlaceText(int32_t rankPosition)
{
    if (rankPosition == -1 || rankPosition == 0) return "未上榜";
    return "第" + std::to_string(rankPosition) + "名";
}

void UIRankingForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    const rp::UserData* user = CurrentUser();
    if (user && user->AccountEntity.ImgHead && !user->AccountEntity.ImgHead->empty())
        LoadSprite(imgHead, *user->AccountEntity.ImgHead, StretchType::None);
    RankingUserProto proto;
    // With no current user the request still goes out, under id 0.
    proto.UserId = user ? user->AccountId : 0;
    SendForReply<RetRankingUserProto>(proto, this, &UIRankingForm::ShowRanking);
}

void UIRankingForm::ShowRanking(const RetRankingUserProto& reply)
{
    // Cleared before the size is checked, so an empty reply leaves no old rows behind. The texts
    // at the top keep what they showed.
    RemoveAllChild(rankingView.Get());
    if (reply.Size <= 0) return;
    // A list shorter than Size gives one row per entry present.
    std::vector<RetRankingUserProto::RankingItem> entries;
    if (reply.CurrRankingList) entries = *reply.CurrRankingList;
    // Size is above 0 here, so the cast cannot wrap. Size 6 with 4 entries keeps 4; Size 3 with 4
    // entries keeps 3.
    entries.resize(std::min(entries.size(), static_cast<size_t>(reply.Size)));
    // The template may arrive after the form is gone, so the callback tests this reference first.
    // It also owns its entries, as the reply is only borrowed for the call.
    Ref<UIRankingForm> self(this);
    LoadItem(UIItemId::RankingItem, [self, entries = std::move(entries)](std::shared_ptr<Template> tmpl) {
        if (!self) return;
        if (!tmpl) {
            GameEntry::LogError("item UIRankingItem 不存在");
            return;
        }
        if (entries.empty()) return;
        // Entry 0 goes to the top only and the loop below starts at 1, so a user who also belongs
        // among the rows has to be listed a second time.
        const auto& own = entries.front();
        MethodExtensionForScene::SetText(self->txtRanking.Get(), PlaceText(own.rankPosition));
        MethodExtensionForScene::SetText(self->txtFraction.Get(), std::to_string(own.fraction) + "分");
        // A missing and an empty course name both show as "无".
        const bool noCourse = !own.courseName || own.courseName->empty();
        MethodExtensionForScene::SetText(self->txtCourseName.Get(), noCourse ? std::string("无") : *own.courseName);
        for (size_t i = 1; i < entries.size(); ++i) {
            Node* node = self->CreateItem(*tmpl, self->rankingView.Get());
            if (UIRankingItem* item = node ? node->GetComponent<UIRankingItem>() : nullptr) item->Fill(entries[i]);
        }
    });
}

void UIRankingForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIRankingForm>("UIRankingForm", UIFormFields<UIRankingForm>());
}

} // namespace rp
