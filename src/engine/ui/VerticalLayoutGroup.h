#pragma once

#include "engine/ui/LayoutGroup.h"

namespace rp {

// Children stacked top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(1) {}
};

} // namespace rp
