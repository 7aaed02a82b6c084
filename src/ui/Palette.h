#pragma once
// The palette of content/ui/STYLE.md for what code draws itself (charts, bars); templates name
// the same colours by their hex values.

#include "engine/Math.h"

namespace rp::palette {

inline constexpr Color Ink = Color::FromBytes(0x2b, 0x23, 0x40);
inline constexpr Color InkMuted = Color::FromBytes(0x5e, 0x56, 0x73);
inline constexpr Color Violet = Color::FromBytes(0x5b, 0x3f, 0xd9);
inline constexpr Color Sunny = Color::FromBytes(0xff, 0xb0, 0x20);
inline constexpr Color Track = Color::FromBytes(0xe9, 0xe4, 0xf7);
inline constexpr Color FieldLine = Color::FromBytes(0xd9, 0xd3, 0xe8);
// Violet lightened over Track, for bands behind a chart: the good window, then the perfect one.
inline constexpr Color VioletPale = Color::FromBytes(0xd6, 0xcd, 0xf5);
inline constexpr Color VioletSoft = Color::FromBytes(0xb9, 0xaa, 0xf0);

} // namespace rp::palette
