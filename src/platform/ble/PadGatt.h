#pragma once
// GATT identity of the practice pad and helpers to compare BLE UUIDs.

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rp {

inline constexpr std::string_view kPadServiceUuid = "28DF0001-1E08-40D4-A9BF-BE735AD51816";
inline constexpr std::string_view kPadSendCharacteristicUuid = "28DF0002-1E08-40D4-A9BF-BE735AD51816";
inline constexpr std::string_view kPadReceiveCharacteristicUuid = "28DF0003-1E08-40D4-A9BF-BE735AD51816";
inline constexpr std::string_view kPadNameFilter = "Tibu";

// Stacks report UUIDs in either letter case.
inline bool UuidEquals(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace rp
