#pragma once

#include "engine/Component.h"

namespace rp {

// Tells layout groups what size a child wants (negative: not set), or to leave it alone.
class LayoutElement : public Component {
public:
    bool IgnoreLayout = false;
    float PreferredWidth = -1;
    float PreferredHeight = -1;
};

} // namespace rp
