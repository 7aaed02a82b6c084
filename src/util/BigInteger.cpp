/*
 * Implements signed whole numbers of unbounded size as a sign flag and a string of decimal digits,
 * most significant first. The static helpers work on bare magnitudes, and the operators choose
 * between them by sign. Results pass through the private constructor, whose Normalise strips
 * leading zeros and gives zero a single form, "0" without a sign. Comparison depends on that form,
 * so code that writes mDigits directly has to keep it.
 */
#include "util/BigInteger.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rp {

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Without leading zeros a longer string is the larger number, and at equal length text order is
// numeric order. "12" beats "9" by length, although plain text order would put it first.
int CompareMagnitude(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::string AddMagnitude(const std::string& a, const std::string& b)
{
    std::string out;
    out.reserve(std::max(a.size(), b.size()) + 1);
    int carry = 0;
    auto ia = a.rbegin(), ib = b.rbegin();
    // Going on while a carry is left adds the extra leading digit: "95" + "7" gives 2 carry 1,
    // then 0 carry 1, then 1, so "102".
    while (ia != a.rend() || ib != b.rend() || carry) {
        int sum = carry;
        if (ia != a.rend()) sum += *ia++ - '0';
        if (ib != b.rend()) sum += *ib++ - '0';
        out.push_back(static_cast<char>('0' + sum % 10));
        carry = sum / 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

// a - b for |a| >= |b|.
std::string SubtractMagnitude(const std::string& a, const std::string& b)
{
    std::string out;
    out.reserve(a.size());
    int borrow = 0;
    auto ia = a.rbegin(), ib = b.rbegin();
    while (ia != a.rend()) {
        int d = (*ia++ - '0') - borrow;
        if (ib != b.rend()) d -= *ib++ - '0';
        // A negative digit takes ten from the next column: in "102" - "7", 2 - 7 is -5, which is
        // written as 5 with a borrow of 1.
        borrow = d < 0 ? 1 : 0;
        out.push_back(static_cast<char>('0' + d + borrow * 10));
    }
    while (out.size() > 1 && out.back() == '0') out.pop_back();
    std::reverse(out.begin(), out.end());
    return out;
}

std::string MultiplySmall(const std::string& a, unsigned factor)
{
    std::string out;
    unsigned long long carry = 0;
    for (auto it = a.rbegin(); it != a.rend(); ++it) {
        unsigned long long v = static_cast<unsigned long long>(*it - '0') * factor + carry;
        out.push_back(static_cast<char>('0' + v % 10));
        carry = v / 10;
    }
    // The carry can be more than one digit for a larger factor, so it is written out digit by
    // digit. "75" times 2 leaves a carry of 1 and gives "150".
    while (carry) {
        out.push_back(static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

BigInteger::BigInteger(int64_t value)
{
    mNegative = value < 0;
    // Through unsigned so INT64_MIN negates without overflow.
    uint64_t magnitude = mNegative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    mDigits = std::to_string(magnitude);
}

BigInteger::BigInteger(bool negative, std::string digits) : mNegative(negative), mDigits(std::move(digits))
{
    Normalise();
}

// "007" becomes "7"; "000" and an empty string become "0", and the sign is dropped so that no
// negative zero arises.
void BigInteger::Normalise()
{
    size_t first = mDigits.find_first_not_of('0');
    if (first == std::string::npos) {
        mDigits = "0";
        mNegative = false;
    } else if (first > 0) {
        mDigits.erase(0, first);
    }
}

std::optional<BigInteger> BigInteger::Parse(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsSpace(text[begin])) ++begin;
    while (end > begin && IsSpace(text[end - 1])) --end;
    bool negative = false;
    if (begin < end && (text[begin] == '+' || text[begin] == '-')) {
        negative = text[begin] == '-';
        ++begin;
    }
    // Rejects empty text, blanks and a lone sign. " -007 " gives -7, while "- 5" fails in the loop
    // below because of the inner space.
    if (begin == end) return std::nullopt;
    for (size_t i = begin; i < end; ++i)
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    return BigInteger(negative, std::string(text.substr(begin, end - begin)));
}

std::optional<BigInteger> BigInteger::FromDouble(double value)
{
    if (!std::isfinite(value)) return std::nullopt;
    // Drops the fraction toward zero, with the sign put back at the end: -2.75 gives -2 and -0.5
    // gives 0.
    double whole = std::trunc(std::fabs(value));
    if (whole == 0) return BigInteger();
    int exponent = 0;
    double fraction = std::frexp(whole, &exponent); // whole = fraction * 2^exponent, fraction in [0.5, 1)
    // 53 significant bits as an integer, then shifted into place.
    auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
    // For 2^60, frexp gives 0.5 and 61, so the mantissa is 2^52 and the shift 8; eight doublings
    // restore 2^60 exactly.
    int shift = exponent - 53;
    std::string digits = std::to_string(mantissa);
    if (shift >= 0) {
        for (int i = 0; i < shift; ++i) digits = MultiplySmall(digits, 2);
    } else {
        // Only when whole < 2^53: then whole is exact in 64 bits.
        digits = std::to_string(static_cast<uint64_t>(whole));
    }
    return BigInteger(value < 0, std::move(digits));
}

// A negative exponent counts as 0 and gives 1.
BigInteger BigInteger::Pow10(int exponent)
{
    return BigInteger(false, "1" + std::string(static_cast<size_t>(std::max(exponent, 0)), '0'));
}

std::string BigInteger::ToString() const
{
    return mNegative ? "-" + mDigits : mDigits;
}

std::optional<int64_t> BigInteger::ToInt64() const
{
    static const std::string kMaxMagnitude = "9223372036854775807";
    static const std::string kMinMagnitude = "9223372036854775808";
    // The negative side reaches one further, so 9223372036854775808 fits only with a minus sign.
    // This check also keeps stoull below from overflowing.
    int cmp = CompareMagnitude(mDigits, mNegative ? kMinMagnitude : kMaxMagnitude);
    if (cmp > 0) return std::nullopt;
    uint64_t magnitude = std::stoull(mDigits);
    // Negates while still unsigned, because the magnitude of the smallest value has no positive
    // int64_t counterpart.
    return mNegative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
}

BigInteger BigInteger::operator-() const
{
    return BigInteger(!mNegative, mDigits);
}

BigInteger operator+(const BigInteger& a, const BigInteger& b)
{
    if (a.mNegative == b.mNegative) return BigInteger(a.mNegative, AddMagnitude(a.mDigits, b.mDigits));
    // With unlike signs the smaller magnitude is taken from the larger, as SubtractMagnitude
    // requires, and the larger one's sign wins: 5 + -8 gives -(8 - 5) = -3.
    int cmp = CompareMagnitude(a.mDigits, b.mDigits);
    if (cmp == 0) return BigInteger();
    if (cmp > 0) return BigInteger(a.mNegative, SubtractMagnitude(a.mDigits, b.mDigits));
    return BigInteger(b.mNegative, SubtractMagnitude(b.mDigits, a.mDigits));
}

BigInteger operator-(const BigInteger& a, const BigInteger& b)
{
    return a + (-b);
}

// Cuts off the last digits, which rounds toward zero: -1299 with exponent 2 gives -12. An exponent
// of 0 or less returns the number unchanged.
BigInteger BigInteger::DivPow10(int exponent) const
{
    if (exponent <= 0) return *this;
    if (static_cast<size_t>(exponent) >= mDigits.size()) return BigInteger();
    return BigInteger(mNegative, mDigits.substr(0, mDigits.size() - static_cast<size_t>(exponent)));
}

BigInteger BigInteger::DivPow2(int exponent) const
{
    std::string digits = mDigits;
    // Each pass halves the magnitude by long division and drops the remainder, so -7 with exponent
    // 1 gives -3, not -4. Stopping at "0" keeps a huge exponent from looping on.
    for (int i = 0; i < exponent && digits != "0"; ++i) {
        std::string half;
        int rest = 0;
        for (char c : digits) {
            int v = rest * 10 + (c - '0');
            half.push_back(static_cast<char>('0' + v / 2));
            rest = v % 2;
        }
        // "13" halves to "06"; the zero has to go so that the loop's test for "0" works.
        size_t first = half.find_first_not_of('0');
        digits = first == std::string::npos ? "0" : half.substr(first);
    }
    return BigInteger(mNegative, std::move(digits));
}

std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b)
{
    if (a.mNegative != b.mNegative) return a.mNegative ? std::strong_ordering::less : std::strong_ordering::greater;
    int cmp = CompareMagnitude(a.mDigits, b.mDigits);
    // Among negatives the larger magnitude is the smaller number: -12 is less than -9.
    if (a.mNegative) cmp = -cmp;
    return cmp < 0 ? std::strong_ordering::less
                   : (cmp > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

} // namespace rp
