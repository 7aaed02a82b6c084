#include "util/NumUtil.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace rp {

namespace {

BigInteger PowerAsDouble(int exponent)
{
    return BigInteger::FromDouble(std::pow(10.0, exponent)).value_or(BigInteger());
}

int Truncate(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

std::optional<std::string> NumUtil::IntToString(const BigInteger& value)
{
    if (value >= BigInteger(1'000'000)) return std::nullopt;
    // Also covers values below the 32-bit range, which would otherwise have no text at all.
    if (value < BigInteger(1000)) return value.ToString();
    std::string digits = value.ToString();
    return digits.substr(0, digits.size() - 3) + "," + digits.substr(digits.size() - 3);
}

bool NumUtil::IsInRange(const BigInteger& value, int minPow, int maxPow)
{
    return value >= PowerAsDouble(minPow) && value < PowerAsDouble(maxPow);
}

std::optional<std::string> NumUtil::Cacluate(const BigInteger& value, int divPow, const std::string& suffix)
{
    auto text = IntToString(value.DivPow10(divPow));
    if (!text) return std::nullopt;
    return *text + suffix;
}

std::string NumUtil::NumShow(const BigInteger& value)
{
    if (value < BigInteger(1'000'000)) return *IntToString(value);
    // The double bound 10^27 lies above the exact one, and a value between them would divide to
    // 1,000,000B, which has no text: everything from the exact 10^27 on shows as "0".
    if (value >= BigInteger::Pow10(27)) return "0";
    struct Unit {
        int Min;
        const char* Suffix;
    };
    static constexpr std::array<Unit, 7> kUnits{
        {{6, "K"}, {9, "M"}, {12, "G"}, {15, "T"}, {18, "P"}, {21, "E"}, {24, "B"}}};
    for (const Unit& unit : kUnits) {
        if (IsInRange(value, unit.Min, unit.Min + 3)) return Cacluate(value, unit.Min - 3, unit.Suffix).value_or("0");
    }
    return "0";
}

int NumUtil::GetTens(float value)
{
    return Truncate(value) / 100;
}

int NumUtil::GetUnit(float value)
{
    return Truncate(value) % 10;
}

} // namespace rp
