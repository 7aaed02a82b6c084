#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace rp {

// How a form enters and leaves: played forwards on open and backwards on close.
enum class UIShowStyle : int32_t {
    NORMAL = 0,
    CENTERTOBIG = 1,
    FROMTOP = 2,
    FROMBOTTOM = 3,
    FROMLEFT = 4,
    FROMRIGHT = 5,
};

// Which easing curve of the UI component a form's tween uses.
enum class UIAnimType : int32_t {
    Normal = 0,
    Dap = 1,
};

NLOHMANN_JSON_SERIALIZE_ENUM(UIShowStyle, {{UIShowStyle::NORMAL, "NORMAL"},
                                           {UIShowStyle::CENTERTOBIG, "CENTERTOBIG"},
                                           {UIShowStyle::FROMTOP, "FROMTOP"},
                                           {UIShowStyle::FROMBOTTOM, "FROMBOTTOM"},
                                           {UIShowStyle::FROMLEFT, "FROMLEFT"},
                                           {UIShowStyle::FROMRIGHT, "FROMRIGHT"}})
NLOHMANN_JSON_SERIALIZE_ENUM(UIAnimType, {{UIAnimType::Normal, "Normal"}, {UIAnimType::Dap, "Dap"}})

} // namespace rp
