/*
 * Names nine positions in a rectangle and turns each into a horizontal and a vertical factor for
 * sharing out free space, with names for JSON.
 */
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/ui/JsonEnum.h"

namespace rp {

// Where content sits inside a rectangle (text alignment, layout child alignment).
enum class TextAnchor : uint8_t {
    // The order matters: rows from top to bottom, left to right within a row, because the factors
    // are computed from the numeric value.
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 left/upper, 0.5 centre, 1 right/lower.
inline float AnchorX(TextAnchor a)
{
    // The remainder is the column: MiddleRight is 5, 5 % 3 = 2, giving 1.
    return (static_cast<int>(a) % 3) * 0.5f;
}
inline float AnchorYFromTop(TextAnchor a)
{
    // Integer division gives the row: 5 / 3 = 1, giving 0.5.
    return (static_cast<int>(a) / 3) * 0.5f;
}

RP_JSON_ENUM(TextAnchor, {
                             {TextAnchor::UpperLeft, "UpperLeft"},
                             {TextAnchor::UpperCenter, "UpperCenter"},
                             {TextAnchor::UpperRight, "UpperRight"},
                             {TextAnchor::MiddleLeft, "MiddleLeft"},
                             {TextAnchor::MiddleCenter, "MiddleCenter"},
                             {TextAnchor::MiddleRight, "MiddleRight"},
                             {TextAnchor::LowerLeft, "LowerLeft"},
                             {TextAnchor::LowerCenter, "LowerCenter"},
                             {TextAnchor::LowerRight, "LowerRight"},
                         })

} // namespace rp
