#pragma once

#include "framework/IUpdateComponent.h"
#include "ui/UIFormBase.h"

namespace rp {

// A form on the hub's per-frame list from its awakening until it goes, open or closed: its
// OnUpdate checks what it needs.
class UIUpdatedForm : public UIFormBase, public IUpdateComponent {
public:
    void OnAwake() override;

protected:
    void OnZeltoDestroy() override;
};

} // namespace rp
