#pragma once

#include <optional>
#include <string>

#include "util/BigInteger.h"

namespace rp {

// Large numbers shortened with a unit letter, and thousands grouping.
class NumUtil {
public:
    // "999,999", "1,234K", "1,000M" ... up to "B"; "0" from 10^27 on.
    static std::string NumShow(const BigInteger& value);
    // Below 1000 the plain decimal text (negatives included), up to 999999 with one ","
    // before the last three digits, none from 10^6 on.
    static std::optional<std::string> IntToString(const BigInteger& value);
    // 10^minPow <= value < 10^maxPow, each power computed as a double and then made exact
    // (so 10^24 is 999999999999999983222784).
    static bool IsInRange(const BigInteger& value, int minPow, int maxPow);
    // IntToString(value / 10^divPow) followed by the suffix; none when the quotient has no text.
    static std::optional<std::string> Cacluate(const BigInteger& value, int divPow, const std::string& suffix);
    // The float truncated to an integer, then / 100 and % 10 (NaN counts as 0, out of range clamps).
    static int GetTens(float value);
    static int GetUnit(float value);
};

} // namespace rp
