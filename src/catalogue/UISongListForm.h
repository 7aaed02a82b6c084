#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "framework/ZeltoOtherComponent.h"

namespace rp {

class ComponentRegistry;
class ScrollRect;
class UIGameListForm;
struct PointerEventData;

// Sits on the song carousel and tells its list form when a drag moves and when it ends, so the
// form can snap the nearest card to the centre.
class UISongListForm : public ZeltoOtherComponent {
public:
    RP_REFS((UIGameListForm, gameListForm))

    static void Register(ComponentRegistry& registry);
    void OnStart() override;
    void OnBeforeDestroy() override;

private:
    void OnDrag(PointerEventData& e);
    void OnEndDrag(PointerEventData& e);
    Ref<ScrollRect> mScroll;
};

} // namespace rp
