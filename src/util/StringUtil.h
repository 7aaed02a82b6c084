#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rp {

// Text checks, tolerant number parsing and arithmetic on decimal strings of any length.
class StringUtil {
public:
    // True when the text is none, empty or only white space (Unicode white space included).
    static bool IsNullOrEmpty(std::string_view value);
    static bool IsNullOrEmpty(const std::optional<std::string>& value);
    static bool IsNullOrEmpty(const char* value);
    static bool IsNullOrEmpty(const std::string& value) { return IsNullOrEmpty(std::string_view(value)); }

    // Base64 of the file's bytes; empty (with a logged error) when the file cannot be read.
    static std::string Texture2D2Base64String(const std::filesystem::path& path);

    // Surrounding white space and a leading sign are allowed; 0 when the text is not a number
    // of that kind (including out of range).
    static int32_t ToInt(std::string_view str);
    static int64_t ToLong(std::string_view str);
    // Also allows a decimal point, an exponent and "," group separators in the integer part.
    static float ToFloat(std::string_view str);

    // Decimal sum of two decimal integers of any size; empty (logged) when one is not an integer.
    static std::string Plus(std::string_view str, std::string_view value);
    // When str >= value: result = str - value and true. Otherwise (or when one is not an
    // integer) result is empty and false.
    static bool Reduce(std::string_view str, std::string_view value, std::string& result);
    // str / 2^(level - 1), truncated toward zero; empty (logged) for a non-integer or level < 1.
    static std::string GetUnitPrice(std::string_view str, int level);
};

} // namespace rp
