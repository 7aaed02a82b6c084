/*
 * Shows the rhythm table as a picture book and keeps the names and the page count in step with the
 * open spread. OnOpen collects pictures and names and hands them to ShowFigures, which fills the
 * book and writes the first texts. From then on OnUpdate polls the book's left page, and
 * ShowSpread rewrites the texts only when that page has changed.
 */
#include "shop/UIHelpForm.h"

#include "framework/GameEntry.h"
#include "framework/ResourceCategory.h"
#include "framework/ResourceComponent.h"
#include "tables/DataTableComponent.h"
#include "tables/DataTableManager.h"
#include "ui/UIFormFields.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

std::string UIHelpForm::SpreadNames(const std::vector<std::string>& names, int32_t leftId)
{
    std::string text;
    // Ids outside the list are skipped: the cover (-1) names only figure 0, and with 8 names a
    // left page of 7 names only the last.
    for (int32_t id : {leftId, leftId + 1}) {
        if (id < 0 || static_cast<size_t>(id) >= names.size()) continue;
        if (!text.empty()) text += " · ";
        text += names[static_cast<size_t>(id)];
    }
    return text;
}

void UIHelpForm::OnOpen(BaseParams* userData)
{
    UIFormBase::OnOpen(userData);
    std::vector<std::string> pictures, names;
    DataTableManager* tables = Svc().DataTable ? Svc().DataTable->DataTableManager : nullptr;
    if (!tables) {
        GameEntry::LogError("节奏型表不存在");
    } else {
        for (const RhythmicEntity* row : tables->Rhythmic().GetList()) {
            // A row without a picture is left out of both lists, so one index means the same
            // figure in pictures and names.
            if (!row || row->Img.empty()) continue;
            const std::string base = Svc().Resource ? Svc().Resource->AssetPath(ResourceCategory::UISource, row->Img)
                                                    : "ui/sprites/" + row->Img;
            pictures.push_back(base + ".svg");
            names.push_back(row->Desc);
        }
    }
    // Also reached without a table: the empty lists then replace whatever an earlier opening
    // showed.
    ShowFigures(std::move(pictures), std::move(names));
}

void UIHelpForm::ShowFigures(std::vector<std::string> pictures, std::vector<std::string> names)
{
    mNames = std::move(names);
    if (Book) Book->SetSprites(std::move(pictures));
    // No spread has the id -2, so the texts are written even when the book stands at the same page
    // as before.
    mShownLeftId = -2;
    ShowSpread();
}

void UIHelpForm::ShowSpread()
{
    const int32_t left = Book ? Book->CurrentLeftId() : -1;
    if (left == mShownLeftId) return;
    mShownLeftId = left;
    MethodExtensionForScene::SetText(TxtNames.Get(), SpreadNames(mNames, left));
    const int32_t count = static_cast<int32_t>(mNames.size());
    // Ids count from 0, pages from 1. With 8 figures the cover (-1) gives page 1 alone, a left
    // page of 1 gives 2-3, and a left page of 7 gives 8 alone, because last is capped at the
    // count.
    const int32_t first = std::max(left, 0) + 1;
    const int32_t last = std::min(left + 2, count);
    std::string page = count == 0      ? std::string()
                       : first == last ? "第 " + std::to_string(first) + " 页"
                                       : "第 " + std::to_string(first) + "-" + std::to_string(last) + " 页";
    if (count > 0) page += " / 共 " + std::to_string(count) + " 页";
    MethodExtensionForScene::SetText(TxtPage.Get(), page);
}

void UIHelpForm::OnUpdate()
{
    ShowSpread();
}

void UIHelpForm::Register(ComponentRegistry& registry)
{
    registry.Register<UIHelpForm>("UIHelpForm", UIFormFields<UIHelpForm>());
}

} // namespace rp
