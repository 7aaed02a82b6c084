#pragma once

#include <optional>
#include <string_view>

namespace rp {

// The standard ease curves (Penner's), by the names tween authors know.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

class Easing {
public:
    // The eased value of t in 0..1: exactly 0 at 0 and 1 at 1 for every curve (t outside is
    // clamped); Back and Elastic overshoot in between.
    static float Evaluate(Ease ease, float t);
    // "OutCubic" -> Ease::OutCubic, for settings and templates.
    static std::optional<Ease> FromName(std::string_view name);
    static const char* Name(Ease ease);
};

} // namespace rp
