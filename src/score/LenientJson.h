#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rp {

// Reads numbers from hand-made JSON: a missing key, null or a non-numeric value reads as 0, a
// number written as a string is read by its value, and whole numbers are cut toward zero and
// kept within 32 bits.
class LenientJson {
public:
    static double Number(const nlohmann::json& object, std::string_view key);
    static int32_t Int(const nlohmann::json& object, std::string_view key);
    static float Float(const nlohmann::json& object, std::string_view key);

    static double Number(const nlohmann::json& value);
    static int32_t Int(const nlohmann::json& value);
};

} // namespace rp
