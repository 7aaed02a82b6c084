#include "game/GameGallery.h"

#include "game/UIGameResultForm.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"
#include "ui/UIManager.h"

namespace rp {

void AddPlayGallery()
{
    UIGallery::Add({"UIGameResultForm", UIFormId::UIGameResult,
                    [](UIComponent& ui) { ui.OpenUIForm(UIFormId::UIGameResult); },
                    [](UIComponent& ui) {
                        auto* form = dynamic_cast<UIGameResultForm*>(ui.Manager().GetOpenForm(UIFormId::UIGameResult));
                        if (!form)
                            return;
                        form->Show({30.5f, 36, 12, 14, 1, 3, 83});
                        RetMusicRankProto r;
                        r.Size = 4;
                        r.RankList = std::vector<RetMusicRankProto::RankItem>{
                            {false, "小明", 98, 1, 7, 36}, {false, "乐乐", 95, 2, 8, 34},
                            {false, "豆豆", 90, 3, 9, 32}, {false, "我", 83, 7, 0, 30}};
                        form->OnRank(r);
                    }});
}

} // namespace rp
