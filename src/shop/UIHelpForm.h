#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/UIUpdatedForm.h"
#include "ui/widgets/book/UIBook.h"

#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;

// The help book of the pad's rhythm figures: one page a figure, its picture from the rhythm table,
// turned by dragging a page's lower corner; the names of the open spread under the book.
class UIHelpForm : public UIUpdatedForm {
public:
    RP_REFS((UIBook, Book), (Text, TxtNames), (Text, TxtPage))

    static void Register(ComponentRegistry& registry);

    void OnOpen(BaseParams* userData) override;
    void OnUpdate() override;

    // The figures of the rhythm table, in id order: pictures and names.
    void ShowFigures(std::vector<std::string> pictures, std::vector<std::string> names);
    // "四分音符 · 八分音符" for the spread whose left page is `leftId` (-1: the cover).
    static std::string SpreadNames(const std::vector<std::string>& names, int32_t leftId);

private:
    void ShowSpread();

    std::vector<std::string> mNames;
    int32_t mShownLeftId = -2;
};

} // namespace rp
