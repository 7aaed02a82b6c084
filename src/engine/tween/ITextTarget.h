#pragma once

#include <string>
#include <string_view>

namespace rp {

// A component showing UTF-8 text that the typing tween can drive (Text). With rich text the
// tween hands over whole markup tags such as "<color=#ffffff>", never a part of one.
class ITextTarget {
public:
    virtual ~ITextTarget() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view text) = 0;
};

} // namespace rp
