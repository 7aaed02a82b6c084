#pragma once

#include "engine/MemberList.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/ZeltoOtherComponent.h"
#include "ui/widgets/Decorations.h"

#include <cstdint>
#include <vector>

namespace rp {

class ComponentRegistry;

// One beat indicator of the trainer: a flash when its beat is lit, and numbered tips.
class Beats : public ZeltoOtherComponent {
public:
    float Duration = 0.3f;
    RP_REFS((rp::Shine, Shine))
    std::vector<Ref<Node>> GoTips;

    static void Register(ComponentRegistry& registry);

    // Hides every tip and plays the flash.
    void Show();
    // Hides every tip, cancels a running one, shows tip `id` (1-based) and hides it after
    // Duration seconds. An id outside the tips shows none.
    void Tip(int32_t id);

private:
    void HideTips();
    Routine HideLater(int32_t id);
    RoutineHandle mTip;
};

} // namespace rp
