/*
 * Turns numbers, flags and text into strings under .NET-style format strings, and expands
 * backslash escapes. A composite string is scanned item by item; each item's argument goes through
 * FormatOne, which picks the integer, floating-point or plain-text route by the stored type. A
 * number becomes a Number, and its format is either a letter with an optional precision or a
 * custom pattern. Rounding works on exact decimal digit strings rather than in doubles, and the
 * sign is added last, so a result that rounds to zero carries no minus. Errors travel as the
 * unexpected value up to FormatComposite, which logs them and falls back to the raw format.
 */
#include "framework/TextFormat.h"

#include "engine/Log.h"
#include "engine/ui/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace rp {

namespace {

using Result = tl::expected<std::string, std::string>;

// A number to format: its magnitude as a double, and exactly when it is an integer.
struct Number {
    bool Negative = false;
    double Magnitude = 0;
    // When set, digits are taken from here, since Magnitude cannot hold each integer above 2^53
    // exactly.
    std::optional<uint64_t> Integer;
};

// Expects unsigned digits without separators; empty text counts as zero too.
bool AllZeros(std::string_view s)
{
    return s.find_first_not_of("0.") == std::string_view::npos;
}

// The magnitude times 10^shift in fixed notation, `decimals` digits after the point, rounded half
// away from zero on its exact value ({fmt} rounds exact ties to even; the texts were written for
// away, and a percentage of 2.675 is 267 %, not the 268 % of 2.675 * 100 in doubles).
std::string FixedMagnitude(const Number& n, int decimals, int shift = 0)
{
    std::string digits;
    if (n.Integer) {
        digits = fmt::format("{}", *n.Integer);
    } else {
        // For 2.675 frexp gives exponent 2, so 51 digits are requested and {fmt} has nothing left
        // to round. The cap of 1100 loses nothing, because the smallest double is 2^-1074 and
        // needs 1074 digits.
        int exponent = 0;
        std::frexp(n.Magnitude, &exponent);
        // A double's exact expansion has at most 53 - exponent digits after the point.
        digits = fmt::format("{:.{}f}", n.Magnitude, std::clamp(53 - exponent, 0, 1100));
    }
    const size_t dot = digits.find('.');
    int point = int(dot == std::string::npos ? digits.size() : dot);
    if (dot != std::string::npos) digits.erase(dot, 1);
    // From here the digits are a plain string and `point` is the count of digits before the
    // decimal point, so scaling by a power of ten only moves an index and adds no rounding error.
    point += shift;
    // A negative shift can push the point left of the string. 5 with shift -3 has point -2, so
    // three zeros go in front: "0005" with point 1, which reads 0.005.
    if (point < 1) {
        digits.insert(0, size_t(1 - point), '0');
        point = 1;
    }
    const size_t keep = size_t(point + decimals);
    if (digits.size() < keep) digits.append(keep - digits.size(), '0');
    bool up = digits.size() > keep && digits[keep] >= '5';
    digits.resize(keep);
    // Carries the round-up leftwards through nines. `up` is still set after the loop only if each
    // kept digit was 9: 9.5 at no decimals keeps "9", turns it into "0", then gains a leading 1 to
    // give "10".
    for (size_t i = keep; up && i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            up = false;
        } else {
            digits[i] = '0';
        }
    }
    if (up) {
        digits.insert(digits.begin(), '1');
        ++point;
    }
    // Zeros in front come from values below one or from the padding above; one digit before the
    // point is kept, so 0.5 stays "0.5".
    size_t lead = 0;
    while (int(lead) + 1 < point && digits[lead] == '0') ++lead;
    std::string out = digits.substr(lead, size_t(point) - lead);
    if (decimals > 0) out += "." + digits.substr(size_t(point));
    return out;
}

// Takes integer digits only, without sign or point. A comma goes in wherever a multiple of three
// digits remains: "1234567" gives "1,234,567".
std::string Grouped(std::string_view digits)
{
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Looks at the text after rounding, not at the value: -0.004 at two decimals is "0.00" and gets no
// minus, while -0.006 becomes "-0.01". Call it before adding a suffix such as "%", which would
// make a zero look nonzero.
std::string Signed(const Number& n, std::string text)
{
    return n.Negative && !AllZeros(text) ? "-" + text : text;
}

std::string Fixed(const Number& n, int decimals, bool grouping, int shift = 0)
{
    if (!std::isfinite(n.Magnitude)) return n.Negative ? "-Infinity" : "Infinity";
    std::string text = FixedMagnitude(n, decimals, shift);
    if (grouping) {
        // Without a decimal point find returns npos, which min turns into the full length, so the
        // whole text is grouped and the tail is empty.
        const size_t point = std::min(text.find('.'), text.size());
        text = Grouped(std::string_view(text).substr(0, point)) + text.substr(point);
    }
    return Signed(n, std::move(text));
}

// Significant digits and the power of ten of the first one: value = D.DDD × 10^Exponent.
struct Digits {
    // Holds digits only, with no point or sign; the first is nonzero unless the value is zero.
    std::string Text;
    int Exponent = 0;
};

// The first `count` significant digits of the exact value, rounded half away from zero.
Digits Significant(const Number& n, int count)
{
    // 1100 decimals cover the full expansion of a double, so FixedMagnitude does not round here
    // and the single rounding happens below. Rounding twice could turn a value just under a tie
    // into a round-up.
    std::string digits = FixedMagnitude(n, n.Integer ? 0 : 1100);
    const size_t dot = std::min(digits.find('.'), digits.size());
    if (dot < digits.size()) digits.erase(dot, 1);
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return {std::string(size_t(count), '0'), 0};
    // 0.00123 has its point at index 1 and, once the point is erased, its first nonzero digit at
    // index 3, which gives exponent 1 - 3 - 1 = -3.
    Digits d{digits.substr(first), int(dot) - int(first) - 1};
    bool up = int(d.Text.size()) > count && d.Text[size_t(count)] >= '5';
    // Also pads with zeros when the value has fewer digits than asked: 5 with count 3 becomes
    // "500".
    d.Text.resize(size_t(count), '0');
    for (size_t i = d.Text.size(); up && i-- > 0;) {
        if (d.Text[i] != '9') {
            ++d.Text[i];
            up = false;
        } else {
            d.Text[i] = '0';
        }
    }
    // A carry out of the first digit keeps the length and raises the exponent: 999.5 to three
    // digits goes from "999" through "000" to "100" with exponent 3.
    if (up) {
        d.Text.insert(d.Text.begin(), '1');
        d.Text.pop_back();
        ++d.Exponent;
    }
    return d;
}

// The sign is written for positive and zero exponents too, and minDigits pads the number alone: 5
// with minDigits 3 is "+005".
std::string ExponentText(int exponent, int minDigits)
{
    return fmt::format("{}{:0{}}", exponent < 0 ? '-' : '+', std::abs(exponent), minDigits);
}

// The general layout: fixed unless the exponent reaches `scientificFrom` or is below -5.
std::string General(const Number& n, const Digits& d, int scientificFrom, bool upper)
{
    std::string text;
    if (d.Text == "0") {
        text = "0";
    } else if (d.Exponent >= scientificFrom || d.Exponent < -5) {
        text = d.Text.substr(0, 1) + (d.Text.size() > 1 ? "." + d.Text.substr(1) : "") + (upper ? "E" : "e") +
               ExponentText(d.Exponent, 2);
    } else if (d.Exponent < 0) {
        // Digits "12" with exponent -4 get three zeros after the point: 0.00012.
        text = "0." + std::string(size_t(-d.Exponent - 1), '0') + d.Text;
    } else if (int(d.Text.size()) <= d.Exponent + 1) {
        // All digits lie before the point, so the stripped zeros are restored: "15" with exponent
        // 3 gives 1500.
        text = d.Text + std::string(size_t(d.Exponent + 1) - d.Text.size(), '0');
    } else {
        text = d.Text.substr(0, size_t(d.Exponent + 1)) + "." + d.Text.substr(size_t(d.Exponent + 1));
    }
    return Signed(n, std::move(text));
}

// The shortest digits that read back as the same value (of a float when `isFloat`).
Digits Shortest(double magnitude, bool isFloat)
{
    // {fmt} writes the shortest round trip when no precision is given; the layout is redone above.
    const std::string plain = isFloat ? fmt::format("{}", static_cast<float>(magnitude)) : fmt::format("{}", magnitude);
    // {fmt} may answer in plain or exponent notation, so both are reduced to digits plus a point
    // position. "1.5e-07" gives "15" with point 1, moved by -7 to -6, hence exponent -7.
    Digits d;
    const size_t e = plain.find('e');
    int point = -1;
    for (char c : std::string_view(plain).substr(0, e)) {
        if (c == '.')
            point = int(d.Text.size());
        else
            d.Text.push_back(c);
    }
    if (point < 0) point = int(d.Text.size());
    if (e != std::string::npos) point += std::stoi(plain.substr(e + 1));
    // Leading zeros of a plain fraction are dropped and the point moves by as many places:
    // "0.00012" has four, so the point goes from 1 to -3 and the exponent is -4.
    const size_t lead = d.Text.find_first_not_of('0');
    if (lead == std::string::npos) return {"0", 0};
    d.Text.erase(0, lead);
    point -= int(lead);
    while (d.Text.size() > 1 && d.Text.back() == '0') d.Text.pop_back();
    d.Exponent = point - 1;
    return d;
}

// Walks a custom format: `literal` gets each character quoted ('...' or "...") or escaped (\x),
// `symbol` every other one with its index.
template<class Literal, class Symbol>
void WalkCustomFormat(std::string_view format, Literal&& literal, Symbol&& symbol)
{
    char quote = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                literal(c);
        } else if (c == '\\') {
            if (i + 1 < format.size()) literal(format[++i]);
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else {
            symbol(i, c);
        }
    }
}

// Custom numeric format such as "0.00", "#,##0", "00%", "00:00", with quoted literals and
// sections (positive; negative; zero).
std::string Custom(const Number& value, std::string_view format)
{
    const auto ignore = [](char) {};
    std::vector<std::string_view> sections;
    size_t start = 0;
    WalkCustomFormat(format, ignore, [&](size_t i, char c) {
        if (c != ';') return;
        sections.push_back(format.substr(start, i - start));
        start = i + 1;
    });
    // The last section has no closing ';', so it is added here; this also guarantees that
    // sections[0] exists.
    sections.push_back(format.substr(start));
    std::string_view section = sections[0];
    bool explicitNegative = false;
    // A negative section supplies its own sign: -5 under "0;(0)" prints "(5)". If that section is
    // missing or empty, the first one is used and a minus is put in front.
    if (value.Negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        explicitNegative = true;
    }

    // Placeholders, the decimal point, grouping, scaling by thousands and percent.
    int intPlaceholders = 0, firstZero = -1, fracPlaceholders = 0, lastFracZero = 0;
    bool seenPoint = false, grouping = false;
    int scaleCommas = 0, percent = 0;
    int pendingCommas = 0;
    WalkCustomFormat(section, ignore, [&](size_t, char c) {
        if (c == '0' || c == '#') {
            if (seenPoint) {
                ++fracPlaceholders;
                if (c == '0') lastFracZero = fracPlaceholders;
            } else {
                // A comma's role depends on what follows it. Between integer placeholders it turns
                // on grouping; just before the point or at the end of the section it divides by a
                // thousand. Commas are therefore held as pending until the next placeholder or
                // point decides.
                if (pendingCommas > 0 && intPlaceholders > 0) grouping = true;
                pendingCommas = 0;
                if (c == '0' && firstZero < 0) firstZero = intPlaceholders;
                ++intPlaceholders;
            }
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            scaleCommas += pendingCommas;
            pendingCommas = 0;
        } else if (c == ',' && !seenPoint) {
            ++pendingCommas;
        } else if (c == '%') {
            ++percent;
        }
    });
    if (!seenPoint) scaleCommas += pendingCommas;
    // Percent signs and scaling commas become one decimal shift, so the value is rounded once.
    // 0.256 under "0%" shifts by 2 and gives "26"; 1234 under "0,.0" shifts by -3 and gives "1.2".
    const std::string fixed = FixedMagnitude(value, fracPlaceholders, 2 * percent - 3 * scaleCommas);
    const bool zero = AllZeros(fixed);
    // Zero is judged after rounding with the section chosen so far, so 0.3 under "0;-0;zero"
    // prints "zero". The recursion goes one level deep, because a section holds no unquoted ';'.
    if (zero && sections.size() >= 3 && !sections[2].empty()) return Custom(Number{}, sections[2]);

    const size_t point = std::min(fixed.find('.'), fixed.size());
    std::string intDigits = fixed.substr(0, point);
    // Drops the integer zero as well, so 0.5 under "#.0" prints ".5"; the padding below restores
    // zeros where the pattern has a '0'.
    intDigits.erase(0, std::min(intDigits.find_first_not_of('0'), intDigits.size()));
    std::string fracDigits = point < fixed.size() ? fixed.substr(point + 1) : std::string();
    // "#,##0" has four integer placeholders and its first '0' at index 3, so at least one integer
    // digit is shown.
    const int minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    if (int(intDigits.size()) < minInt) intDigits.insert(0, size_t(minInt) - intDigits.size(), '0');
    while (int(fracDigits.size()) > lastFracZero && fracDigits.back() == '0') fracDigits.pop_back();

    std::string out;
    if (value.Negative && !zero && !explicitNegative) out.push_back('-');
    const int len = int(intDigits.size());
    // Counts the digits still to its right, so separators fall correctly even where literals stand
    // between the placeholders.
    auto emitIntDigit = [&](int idx) {
        out.push_back(intDigits[size_t(idx)]);
        const int right = len - 1 - idx;
        if (grouping && right > 0 && right % 3 == 0) out.push_back(',');
    };
    int intSeen = 0, fracSeen = 0;
    bool inFraction = false;
    WalkCustomFormat(
        section, [&](char c) { out.push_back(c); },
        [&](size_t, char c) {
            if ((c == '0' || c == '#') && !inFraction) {
                // 12345 under "00:00" has offset 1: the first placeholder prints "1" and "2", the
                // others "3", "4" and "5", giving "123:45". With fewer digits than placeholders
                // the offset is negative, and the leading '#' places print nothing.
                const int offset = len - intPlaceholders; // digits beyond the placeholders go first
                if (intSeen == 0)
                    for (int k = 0; k < offset; ++k) emitIntDigit(k);
                const int idx = intSeen + offset;
                if (idx >= 0 && idx < len) emitIntDigit(idx);
                ++intSeen;
            } else if (c == '0' || c == '#') {
                if (fracSeen < int(fracDigits.size())) out.push_back(fracDigits[size_t(fracSeen)]);
                ++fracSeen;
            } else if (c == '.' && !inFraction) {
                inFraction = true;
                // With no placeholder before the point, nothing has printed the integer part yet:
                // 12.5 under ".00" still gives "12.50".
                if (intPlaceholders == 0)
                    for (int k = 0; k < len; ++k) emitIntDigit(k);
                // The point appears only if decimals survived the trimming, so 3 under "0.##" is
                // "3".
                if (!fracDigits.empty()) out.push_back('.');
            } else if (c != ',' || inFraction) { // a comma before the point groups or scales, never prints
                out.push_back(c);
            }
        });
    return out;
}

struct FormatCode {
    char Letter = 0;    // standard format letter, 0 for custom
    int Precision = -1; // digits after the letter, -1 when none
};

// Only a letter followed by nothing but digits is a standard format, such as "F2" or "x"; all
// else, "0.00" included, returns nullopt and is treated as a custom pattern. The caller must check
// the precision cap.
std::optional<FormatCode> StandardFormat(std::string_view f)
{
    if (f.empty() || !std::isalpha(static_cast<unsigned char>(f[0]))) return std::nullopt;
    for (size_t i = 1; i < f.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(f[i]))) return std::nullopt;
    FormatCode s;
    s.Letter = f[0];
    if (f.size() > 1) {
        if (f.size() > 3) return FormatCode{f[0], 100}; // rejected below: precision is capped at 99
        s.Precision = std::stoi(std::string(f.substr(1)));
    }
    return s;
}

// The formats integers and floating-point numbers share; none for a letter they do not.
std::optional<std::string> CommonFormat(const Number& n, FormatCode code, bool isFloat)
{
    const int p = code.Precision;
    const bool upper = std::isupper(static_cast<unsigned char>(code.Letter));
    switch (std::toupper(static_cast<unsigned char>(code.Letter))) {
        case 'F':
            return Fixed(n, p < 0 ? 2 : p, false);
        case 'N':
            return Fixed(n, p < 0 ? 2 : p, true);
        case 'P':
            // The shift by two places replaces a multiplication by 100, and the sign is settled
            // before "%" is appended: -0.256 gives "-25.60%".
            return Fixed(n, p < 0 ? 2 : p, true, 2) + "%";
        case 'E': {
            const int decimals = p < 0 ? 6 : p;
            // One digit stands before the point, hence decimals + 1: 1234.5 under "E2" takes "123"
            // with exponent 3 and prints "1.23E+003".
            const Digits d = Significant(n, decimals + 1);
            const std::string text = d.Text.substr(0, 1) + (decimals > 0 ? "." + d.Text.substr(1) : "") +
                                     (upper ? "E" : "e") + ExponentText(d.Exponent, 3);
            // Signed cannot be used here, because the exponent letter and sign would make a zero
            // look nonzero; the sign depends on the mantissa digits instead.
            return n.Negative && d.Text.find_first_not_of('0') != std::string::npos ? "-" + text : text;
        }
        case 'G':
            // G0 behaves like plain G. Integers keep all their digits: a 64-bit value has at most
            // 20, so the threshold of 1000 rules out scientific notation.
            if (p <= 0 && n.Integer) {
                Digits d{fmt::format("{}", *n.Integer), 0};
                d.Exponent = int(d.Text.size()) - 1;
                while (d.Text.size() > 1 && d.Text.back() == '0') d.Text.pop_back();
                return General(n, d, 1000, upper);
            }
            // The shortest digits are printed in full; 7 and 15 only set the exponent from which
            // the layout turns scientific, so 1e15 as a double is "1E+15".
            if (p <= 0) return General(n, Shortest(n.Magnitude, isFloat), isFloat ? 7 : 15, upper);
            {
                Digits d = Significant(n, p);
                while (d.Text.size() > 1 && d.Text.back() == '0') d.Text.pop_back();
                // The precision is also the scientific threshold: 1234 under "G3" has digits "123"
                // and exponent 3, so it prints "1.23E+03".
                return General(n, d, p, upper);
            }
        default:
            return std::nullopt;
    }
}

// The magnitude serves the decimal layouts and signedValue the hexadecimal ones, so for signed
// input both must describe the same number. For unsigned input signedValue is ignored.
[[nodiscard]] Result FormatInteger(bool negative, uint64_t magnitude, int64_t signedValue, bool isSigned,
                                   std::string_view format)
{
    const Number n{negative, static_cast<double>(magnitude), magnitude};
    if (format.empty()) return Signed(n, fmt::format("{}", magnitude));
    auto code = StandardFormat(format);
    if (!code) return Custom(n, format);
    if (code->Precision > 99) return tl::make_unexpected("precision above 99 in \"" + std::string(format) + "\"");
    const int p = std::max(code->Precision, 0);
    switch (code->Letter) {
        case 'D':
        case 'd':
            // The precision counts digits without the sign: -42 under "D5" is "-00042".
            return Signed(n, fmt::format("{:0{}}", magnitude, p));
        case 'X':
            // Negative numbers print as 64-bit two's complement, so -1 gives sixteen F's, whatever
            // narrower type the caller started from.
            return fmt::format("{:0{}X}", isSigned ? static_cast<uint64_t>(signedValue) : magnitude, p);
        case 'x':
            return fmt::format("{:0{}x}", isSigned ? static_cast<uint64_t>(signedValue) : magnitude, p);
        default:
            if (auto text = CommonFormat(n, *code, false)) return *text;
            return tl::make_unexpected("format \"" + std::string(format) + "\" does not suit an integer");
    }
}

[[nodiscard]] Result FormatFloating(double v, bool isFloat, std::string_view format)
{
    // NaN and the infinities return before the format is read, so an unsuitable format raises no
    // error for them.
    if (std::isnan(v)) return std::string("NaN");
    if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
    const Number n{std::signbit(v), std::fabs(v), std::nullopt};
    // No format means the shortest round-trip form, the same as "R".
    auto code = format.empty() ? std::optional<FormatCode>(FormatCode{'R', -1}) : StandardFormat(format);
    if (!code) return Custom(n, format);
    if (code->Precision > 99) return tl::make_unexpected("precision above 99 in \"" + std::string(format) + "\"");
    if (code->Letter == 'R' || code->Letter == 'r')
        return General(n, Shortest(n.Magnitude, isFloat), isFloat ? 7 : 15, true);
    if (auto text = CommonFormat(n, *code, isFloat)) return *text;
    return tl::make_unexpected("format \"" + std::string(format) + "\" does not suit a floating-point number");
}

[[nodiscard]] Result FormatOne(const FormatArg& arg, std::string_view format)
{
    return std::visit(
        [&](const auto& v) -> Result {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int64_t>) {
                // The negation is done in unsigned arithmetic, because -v would overflow for the
                // smallest int64_t; 0 - 2^63 wraps to 2^63, the right magnitude.
                uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                return FormatInteger(v < 0, mag, v, true, format);
            } else if constexpr (std::is_same_v<V, uint64_t>) {
                return FormatInteger(false, v, 0, false, format);
            } else if constexpr (std::is_same_v<V, double>) {
                return FormatFloating(v, false, format);
            } else if constexpr (std::is_same_v<V, float>) {
                // The float is widened to double, and the flag makes Shortest narrow it again;
                // without it 0.1f would show the extra digits of its double value.
                return FormatFloating(v, true, format);
            } else if constexpr (std::is_same_v<V, bool>) {
                return std::string(v ? "True" : "False"); // texts take no format specifier
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                return std::string(v ? v : "");
            }
        },
        arg.Get());
}

// Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so alignment pads by
// characters rather than bytes. A combining mark counts as a character of its own.
size_t CodePoints(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

// With an empty format FormatOne reaches none of its error returns, so the fallback string is a
// formality.
std::string FormatValue(const FormatArg& arg)
{
    return FormatOne(arg, {}).value_or(std::string());
}

// Items have the form {index[,alignment][:format]}, with spaces allowed after the index and around
// the alignment but not before the index. The first error ends the scan and the text built so far
// is dropped.
tl::expected<std::string, std::string> TryFormatComposite(std::string_view fmt, std::span<const FormatArg> args)
{
    std::string out;
    out.reserve(fmt.size() + 16);
    const size_t n = fmt.size();
    size_t i = 0;
    auto fail = [&](const std::string& why) { return tl::make_unexpected(why + " in \"" + std::string(fmt) + "\""); };
    while (i < n) {
        char c = fmt[i];
        if (c == '}') {
            if (i + 1 < n && fmt[i + 1] == '}') {
                out.push_back('}');
                i += 2;
                continue;
            }
            return fail("unmatched '}' at " + std::to_string(i));
        }
        if (c != '{') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 < n && fmt[i + 1] == '{') {
            out.push_back('{');
            i += 2;
            continue;
        }
        const size_t itemStart = i++;
        if (i >= n || !std::isdigit(static_cast<unsigned char>(fmt[i])))
            return fail("format item without an index at " + std::to_string(itemStart));
        size_t index = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(fmt[i]))) {
            index = index * 10 + static_cast<size_t>(fmt[i] - '0');
            // Checked after each digit, so a long run of digits cannot overflow the index; the
            // alignment below is capped the same way.
            if (index > 1000000) return fail("format item index too large");
            ++i;
        }
        while (i < n && fmt[i] == ' ') ++i;
        int alignment = 0;
        if (i < n && fmt[i] == ',') {
            ++i;
            while (i < n && fmt[i] == ' ') ++i;
            bool left = i < n && fmt[i] == '-';
            if (left) ++i;
            if (i >= n || !std::isdigit(static_cast<unsigned char>(fmt[i])))
                return fail("alignment without a number at " + std::to_string(itemStart));
            while (i < n && std::isdigit(static_cast<unsigned char>(fmt[i]))) {
                alignment = alignment * 10 + (fmt[i] - '0');
                if (alignment > 1000000) return fail("alignment too large");
                ++i;
            }
            if (left) alignment = -alignment;
            while (i < n && fmt[i] == ' ') ++i;
        }
        std::string code;
        if (i < n && fmt[i] == ':') {
            ++i;
            while (true) {
                if (i >= n) return fail("format item not closed at " + std::to_string(itemStart));
                if (fmt[i] == '}') {
                    // A doubled brace belongs to the specifier, and the first single one closes
                    // the item. "{0:0}}}" therefore has the format "0}" and prints 5 as "5}".
                    if (i + 1 < n && fmt[i + 1] == '}') {
                        code.push_back('}');
                        i += 2;
                        continue;
                    }
                    break;
                }
                if (fmt[i] == '{') {
                    if (i + 1 < n && fmt[i + 1] == '{') {
                        code.push_back('{');
                        i += 2;
                        continue;
                    }
                    return fail("'{' inside a format specifier at " + std::to_string(i));
                }
                code.push_back(fmt[i++]);
            }
        }
        if (i >= n || fmt[i] != '}') return fail("format item not closed at " + std::to_string(itemStart));
        ++i;
        // Checked once the item is fully parsed, so a syntax error in it is reported before a
        // missing argument.
        if (index >= args.size())
            return fail("format item {" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) +
                        " given)");
        auto text = FormatOne(args[index], code);
        if (!text) return fail(text.error());
        size_t width = CodePoints(*text);
        size_t pad = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        // A positive alignment pads on the left, a negative one on the right: 42 is "   42" under
        // {0,5} and "42   " under {0,-5}. Longer text is not cut.
        if (alignment > 0 && width < pad) out.append(pad - width, ' ');
        out += *text;
        if (alignment < 0 && width < pad) out.append(pad - width, ' ');
    }
    return out;
}

// A bad format does not stop the caller: the error is logged and the unformatted string is
// returned, placeholders included.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args)
{
    auto r = TryFormatComposite(format, args);
    if (r) return std::move(*r);
    Log::Error("格式化失败: " + r.error());
    return std::string(format);
}

namespace {

void AppendUtf8(std::string& out, uint32_t cp)
{
    // Lone surrogate halves and values above the Unicode range have no valid UTF-8 form, so
    // U+FFFD, the replacement character, takes their place.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    utf8::Append(out, cp);
}

// Needs exactly `count` hex digits. Use `value` only after a true result, since a bad digit can
// leave it partly filled.
bool ReadHex(std::string_view s, size_t at, size_t count, uint32_t& value)
{
    if (at + count > s.size()) return false;
    value = 0;
    for (size_t k = 0; k < count; ++k) {
        char c = s[at + k];
        int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                            : -1;
        if (d < 0) return false;
        value = value * 16 + static_cast<uint32_t>(d);
    }
    return true;
}

// The one-letter escapes and the characters they stand for.
std::optional<char> LetterEscape(char e)
{
    static constexpr std::pair<char, char> kLetters[] = {{'n', '\n'}, {'t', '\t'}, {'r', '\r'}, {'f', '\f'},
                                                         {'v', '\v'}, {'a', '\a'}, {'b', '\b'}, {'e', '\x1B'}};
    for (const auto& [letter, ch] : kLetters)
        if (letter == e) return ch;
    return std::nullopt;
}

} // namespace

// Does not fail: an unknown or incomplete escape stays in the text as written, backslash included.
// `next` starts just past the two-character escape, and branches that consume more move it on.
std::string Unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c != '\\' || i + 1 >= s.size()) {
            out.push_back(c); // includes a lone trailing backslash
            ++i;
            continue;
        }
        char e = s[i + 1];
        size_t next = i + 2;
        if (const auto letter = LetterEscape(e)) {
            out.push_back(*letter);
            i = next;
            continue;
        }
        switch (e) {
            case 'x':
            case 'u': {
                const size_t digits = e == 'x' ? 2 : 4;
                uint32_t v;
                if (!ReadHex(s, i + 2, digits, v)) {
                    // Only the backslash and letter are copied here; whatever follows is read
                    // again as ordinary text.
                    out.append(s.substr(i, 2));
                    break;
                }
                next = i + 2 + digits;
                uint32_t low;
                if (e == 'u' && v >= 0xD800 && v <= 0xDBFF && next + 1 < s.size() && s[next] == '\\' &&
                    s[next + 1] == 'u' && ReadHex(s, next + 2, 4, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    next += 6;
                }
                // The number is a code point, not a raw byte: \xE9 writes the two UTF-8 bytes of
                // U+00E9.
                AppendUtf8(out, v);
                break;
            }
            case 'c': {
                // At the end of the input x is 0, which lies outside '@'..'_', so the incomplete
                // escape is kept as text. Otherwise \cA gives 1 and \c[ gives 27.
                char x = i + 2 < s.size() ? s[i + 2] : 0;
                if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
                if (x >= '@' && x <= '_') {
                    out.push_back(static_cast<char>(x - '@'));
                    next = i + 3;
                } else {
                    out.append(s.substr(i, 2));
                }
                break;
            }
            default:
                if (e >= '0' && e <= '7') {
                    uint32_t v = 0;
                    size_t k = i + 1;
                    // Reads one to three octal digits, starting with `e` itself: \101 is 65, 'A',
                    // while \18 is character 1 followed by a plain '8'. The mask keeps the low
                    // eight bits, so \777 becomes 255.
                    for (int count = 0; count < 3 && k < s.size() && s[k] >= '0' && s[k] <= '7'; ++count, ++k)
                        v = v * 8 + static_cast<uint32_t>(s[k] - '0');
                    AppendUtf8(out, v & 0xFF);
                    next = k;
                } else if (std::isalnum(static_cast<unsigned char>(e)) || e == '_' ||
                           (static_cast<unsigned char>(e) & 0x80)) {
                    out.append(s.substr(i, 2)); // no such escape: keep it as written
                } else {
                    out.push_back(e); // escaped punctuation stands for itself
                }
                break;
        }
        i = next;
    }
    return out;
}

} // namespace rp
