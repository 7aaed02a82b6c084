#pragma once

#include <cstdint>

namespace rp {

// Written length of a notation piece; the value is its length in ticks (480 per quarter).
enum class LengthType : int32_t {
    None = 0, // no written form: the conversion could not place the ticks
    _1L = 1920,
    _2_F = 1440,
    _2L = 960,
    _4_F = 720,
    _2_3 = 640,
    _4L = 480,
    _8_F = 360,
    _4_3 = 320,
    _8L = 240,
    _16_F = 180,
    _8_3 = 160,
    _16L = 120,
    _16_3 = 80,
    _32L = 60,
};

constexpr bool IsTripletLength(LengthType length)
{
    return length == LengthType::_2_3 || length == LengthType::_4_3 || length == LengthType::_8_3 ||
           length == LengthType::_16_3;
}

// The pieces that beam with one bar (eighths, dotted and triplet) and with two (sixteenths).
constexpr bool IsEighthFamily(int32_t ticks)
{
    return ticks == static_cast<int32_t>(LengthType::_8_3) || ticks == static_cast<int32_t>(LengthType::_8L) ||
           ticks == static_cast<int32_t>(LengthType::_8_F);
}

constexpr bool IsSixteenthFamily(int32_t ticks)
{
    return ticks == static_cast<int32_t>(LengthType::_16_3) || ticks == static_cast<int32_t>(LengthType::_16L) ||
           ticks == static_cast<int32_t>(LengthType::_16_F);
}

} // namespace rp
