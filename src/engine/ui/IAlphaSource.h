#pragma once

namespace rp {

// A component that scales the opacity of its node's whole subtree when drawn.
struct IAlphaSource {
    virtual ~IAlphaSource() = default;
    virtual float SubtreeAlpha() const = 0;
};

} // namespace rp
