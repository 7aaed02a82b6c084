#pragma once

#include <string>
#include <string_view>

namespace rp {

// Texts as runs of "uXXXX" UTF-16 code units (lower-case hex, high byte first) and back.
class StringUnicodeHelper {
public:
    // Malformed UTF-8 bytes come out as U+FFFD.
    static std::string String2Unicode(std::string_view value);
    // Splits at each "u" and reads each non-empty piece as one code unit; a piece that is not
    // a hexadecimal number of at most four digits is skipped. Unpaired surrogates become U+FFFD.
    static std::string Unicode2String(std::string_view unicode);
};

} // namespace rp
