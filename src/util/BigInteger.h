#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rp {

// An exact signed integer of any size, kept as decimal digits: points, prices and the large
// counters the screens shorten are decimal strings on the wire, so decimal is the natural base.
class BigInteger {
public:
    BigInteger() = default;
    BigInteger(int64_t value); // NOLINT: implicit, so literals mix with big values

    // Optional sign and decimal digits, surrounding white space allowed; none for anything else.
    static std::optional<BigInteger> Parse(std::string_view text);
    // The exact value of the double truncated toward zero; none for NaN and infinities.
    static std::optional<BigInteger> FromDouble(double value);
    // 10 to the power `exponent` (exponent >= 0), exactly.
    static BigInteger Pow10(int exponent);

    std::string ToString() const;
    bool IsNegative() const { return mNegative; }
    bool IsZero() const { return mDigits == "0"; }
    std::optional<int64_t> ToInt64() const;

    BigInteger operator-() const;
    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    // Division truncated toward zero.
    BigInteger DivPow10(int exponent) const;
    BigInteger DivPow2(int exponent) const;

    friend bool operator==(const BigInteger& a, const BigInteger& b) = default;
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b);

private:
    BigInteger(bool negative, std::string digits);
    void Normalise();

    bool mNegative = false;
    std::string mDigits = "0"; // most significant first, no leading zeros
};

} // namespace rp
