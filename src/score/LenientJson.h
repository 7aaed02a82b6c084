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
    // One value as these rules see it, small enough to keep without a document: a whole number
    // (signed or not), a floating-point number, or nothing (which reads as 0). A string is kept
    // as the number it spells.
    struct Value {
        enum class Kind : uint8_t { None, Signed, Unsigned, Float };
        Kind Type = Kind::None;
        union {
            int64_t Signed;
            uint64_t Unsigned;
            double Float = 0.0;
        };

        static Value Of(int64_t v);
        static Value Of(uint64_t v);
        static Value Of(double v);
        static Value OfText(std::string_view text);
        static Value Of(const nlohmann::json& value);
    };

    static double Number(const nlohmann::json& object, std::string_view key);
    static int32_t Int(const nlohmann::json& object, std::string_view key);
    static float Float(const nlohmann::json& object, std::string_view key);

    static double Number(const nlohmann::json& value);
    static int32_t Int(const nlohmann::json& value);

    static double Number(const Value& value);
    static int32_t Int(const Value& value);
};

} // namespace rp
