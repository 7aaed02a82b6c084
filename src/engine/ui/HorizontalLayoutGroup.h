#pragma once

#include "engine/ui/LayoutGroup.h"

namespace rp {

// Children side by side, left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(0) {}
};

} // namespace rp
