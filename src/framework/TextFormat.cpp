#include "framework/TextFormat.h"

#include "engine/Log.h"
#include "engine/ui/Utf8.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace rp {

namespace {

using Result = tl::expected<std::string, std::string>;

// A number as decimal digits: value = 0.Digits * 10^Point, Digits without leading zeros
// (empty for zero).
struct Decimal {
    bool Negative = false;
    std::string Digits;
    int Point = 0;

    bool IsZero() const { return Digits.empty(); }

    void Trim()
    {
        size_t lead = Digits.find_first_not_of('0');
        if (lead == std::string::npos) {
            Digits.clear();
            Point = 0;
            return;
        }
        Digits.erase(0, lead);
        Point -= static_cast<int>(lead);
        while (!Digits.empty() && Digits.back() == '0') Digits.pop_back();
    }

    // Keeps `keep` leading digits, rounding half away from zero.
    void RoundDigits(int keep)
    {
        if (keep < 0) {
            Digits.clear();
            Point = 0;
            return;
        }
        if (static_cast<int>(Digits.size()) <= keep) return;
        bool up = Digits[keep] >= '5';
        Digits.resize(keep);
        if (up) {
            int i = keep - 1;
            while (i >= 0 && Digits[i] == '9') {
                Digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++Digits[i];
            } else {
                Digits.insert(Digits.begin(), '1');
                ++Point;
            }
        }
        Trim();
    }

    // Rounds to `decimals` digits after the decimal point.
    void RoundFraction(int decimals)
    {
        if (IsZero()) return;
        int keep = Point + decimals;
        if (keep < 0) {
            Digits.clear();
            Point = 0;
            return;
        }
        if (keep == 0) {
            if (Digits[0] >= '5') {
                Digits = "1";
                ++Point;
            } else {
                Digits.clear();
                Point = 0;
            }
            return;
        }
        RoundDigits(keep);
    }

    char DigitAt(int pos) const // pos counts from the first digit left of the point
    {
        return pos >= 0 && pos < static_cast<int>(Digits.size()) ? Digits[pos] : '0';
    }
};

// Parses the output of to_chars: [-]digits[.digits][e(+|-)digits].
Decimal ParseDecimalText(std::string_view s)
{
    Decimal d;
    size_t i = 0;
    if (i < s.size() && s[i] == '-') {
        d.Negative = true;
        ++i;
    }
    int pointAt = -1;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.')
            pointAt = static_cast<int>(d.Digits.size());
        else
            d.Digits.push_back(s[i]);
    }
    d.Point = pointAt < 0 ? static_cast<int>(d.Digits.size()) : pointAt;
    if (i < s.size()) {
        int exp = 0;
        std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
        d.Point += exp;
    }
    d.Trim();
    return d;
}

Decimal FromInteger(bool negative, uint64_t magnitude)
{
    Decimal d;
    d.Negative = negative;
    d.Digits = std::to_string(magnitude);
    d.Point = static_cast<int>(d.Digits.size());
    d.Trim();
    return d;
}

// Every digit of the binary value (a double has at most 767 significant decimal digits).
Decimal FromDoubleExact(double v)
{
    std::array<char, 800> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific, 767);
    return ParseDecimalText(std::string_view(buf.data(), r.ptr - buf.data()));
}

// Shortest digits that read back as the same value.
template<class F>
Decimal FromShortest(F v)
{
    std::array<char, 64> buf;
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
    return ParseDecimalText(std::string_view(buf.data(), r.ptr - buf.data()));
}

std::string IntegerPart(const Decimal& d, bool grouping)
{
    std::string s;
    if (d.Point <= 0) return "0";
    for (int i = 0; i < d.Point; ++i) s.push_back(d.DigitAt(i));
    if (grouping) {
        for (int pos = static_cast<int>(s.size()) - 3; pos > 0; pos -= 3) s.insert(static_cast<size_t>(pos), 1, ',');
    }
    return s;
}

std::string Fixed(Decimal d, int decimals, bool grouping)
{
    d.RoundFraction(decimals);
    std::string s = (d.Negative && !d.IsZero()) ? "-" : "";
    s += IntegerPart(d, grouping);
    if (decimals > 0) {
        s.push_back('.');
        for (int i = 0; i < decimals; ++i) s.push_back(d.DigitAt(d.Point + i));
    }
    return s;
}

std::string Exponent(int exp, bool upper, int minDigits, bool plusSign)
{
    std::string s(1, upper ? 'E' : 'e');
    if (exp < 0)
        s.push_back('-');
    else if (plusSign)
        s.push_back('+');
    std::string digits = std::to_string(exp < 0 ? -exp : exp);
    if (static_cast<int>(digits.size()) < minDigits) s.append(minDigits - digits.size(), '0');
    return s + digits;
}

std::string Scientific(Decimal d, int decimals, bool upper)
{
    d.RoundDigits(decimals + 1);
    std::string s = (d.Negative && !d.IsZero()) ? "-" : "";
    s.push_back(d.DigitAt(0));
    if (decimals > 0) {
        s.push_back('.');
        for (int i = 1; i <= decimals; ++i) s.push_back(d.DigitAt(i));
    }
    return s + Exponent(d.IsZero() ? 0 : d.Point - 1, upper, 3, true);
}

// General form: shortest of fixed and scientific; `precision` significant digits when > 0.
std::string General(Decimal d, int precision, int scientificFrom, bool upper)
{
    if (precision > 0) {
        d.RoundDigits(precision);
        scientificFrom = precision;
    }
    if (d.IsZero()) return "0";
    std::string s = d.Negative ? "-" : "";
    int exp = d.Point - 1;
    int n = static_cast<int>(d.Digits.size());
    if (exp >= scientificFrom || exp < -5) {
        s.push_back(d.Digits[0]);
        if (n > 1) s += "." + d.Digits.substr(1);
        return s + Exponent(exp, upper, 2, true);
    }
    if (d.Point <= 0) {
        s += "0." + std::string(static_cast<size_t>(-d.Point), '0') + d.Digits;
    } else {
        for (int i = 0; i < std::max(n, d.Point); ++i) {
            if (i == d.Point) s.push_back('.');
            s.push_back(d.DigitAt(i));
        }
    }
    return s;
}

// Custom numeric format such as "0.00", "#,##0", "00%", with quoted literals and sections.
std::string Custom(Decimal d, std::string_view format)
{
    // Split into ';' sections (positive; negative; zero), honouring quotes and escapes.
    std::vector<std::string_view> sections;
    {
        size_t start = 0;
        char quote = 0;
        for (size_t i = 0; i < format.size(); ++i) {
            char c = format[i];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '\\') {
                ++i;
            } else if (c == '\'' || c == '"') {
                quote = c;
            } else if (c == ';') {
                sections.push_back(format.substr(start, i - start));
                start = i + 1;
            }
        }
        sections.push_back(format.substr(start));
    }
    std::string_view section = sections[0];
    bool explicitNegative = false;
    if (d.Negative && sections.size() >= 2 && !sections[1].empty()) {
        section = sections[1];
        explicitNegative = true;
    }

    // Scan the section: placeholders, decimal point, grouping, scaling and percent.
    int intPlaceholders = 0, firstZero = -1, fracPlaceholders = 0, lastFracZero = 0;
    bool seenPoint = false, grouping = false;
    int scaleCommas = 0, percent = 0;
    {
        char quote = 0;
        int pendingCommas = 0;
        for (size_t i = 0; i < section.size(); ++i) {
            char c = section[i];
            if (quote) {
                if (c == quote) quote = 0;
                continue;
            }
            if (c == '\\') {
                ++i;
                continue;
            }
            if (c == '\'' || c == '"') {
                quote = c;
                continue;
            }
            if (c == '0' || c == '#') {
                if (seenPoint) {
                    ++fracPlaceholders;
                    if (c == '0') lastFracZero = fracPlaceholders;
                } else {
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
        }
        if (!seenPoint) scaleCommas += pendingCommas;
    }
    d.Point += 2 * percent - 3 * scaleCommas;
    if (d.IsZero()) d.Point = 0;
    d.RoundFraction(fracPlaceholders);
    if (d.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
        return Custom(Decimal{}, sections[2]);
    }

    std::string intDigits = d.Point > 0 ? IntegerPart(d, false) : "";
    int minInt = firstZero < 0 ? 0 : intPlaceholders - firstZero;
    if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
    std::string fracDigits;
    for (int i = 0; i < fracPlaceholders; ++i) fracDigits.push_back(d.DigitAt(d.Point + i));
    while (static_cast<int>(fracDigits.size()) > lastFracZero && fracDigits.back() == '0') fracDigits.pop_back();

    std::string out;
    if (d.Negative && !d.IsZero() && !explicitNegative) out.push_back('-');
    const int len = static_cast<int>(intDigits.size());
    auto emitIntDigit = [&](int idx) {
        out.push_back(intDigits[idx]);
        int right = len - 1 - idx;
        if (grouping && right > 0 && right % 3 == 0) out.push_back(',');
    };
    int intSeen = 0, fracSeen = 0;
    bool inFraction = false;
    char quote = 0;
    for (size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                out.push_back(c);
            continue;
        }
        if (c == '\\') {
            if (i + 1 < section.size()) out.push_back(section[++i]);
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if ((c == '0' || c == '#') && !inFraction) {
            int offset = len - intPlaceholders; // digits beyond the placeholders go first
            if (intSeen == 0)
                for (int k = 0; k < offset; ++k) emitIntDigit(k);
            int idx = intSeen + offset;
            if (idx >= 0 && idx < len) emitIntDigit(idx);
            ++intSeen;
        } else if ((c == '0' || c == '#') && inFraction) {
            if (fracSeen < static_cast<int>(fracDigits.size())) out.push_back(fracDigits[fracSeen]);
            ++fracSeen;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
            if (intPlaceholders == 0)
                for (int k = 0; k < len; ++k) emitIntDigit(k);
            if (!fracDigits.empty()) out.push_back('.');
        } else if (c == ',' && !inFraction) {
            // grouping or scaling marker, never printed
        } else {
            out.push_back(c);
        }
    }
    return out;
}

struct FormatCode {
    char Letter = 0;    // standard format letter, 0 for custom
    int Precision = -1; // digits after the letter, -1 when none
};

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

[[nodiscard]] Result FormatInteger(bool negative, uint64_t magnitude, int64_t signedValue, bool isSigned,
                                   std::string_view format)
{
    Decimal d = FromInteger(negative, magnitude);
    if (format.empty()) return Fixed(d, 0, false);
    auto code = StandardFormat(format);
    if (!code) return Custom(d, format);
    if (code->Precision > 99) return tl::make_unexpected("precision above 99 in \"" + std::string(format) + "\"");
    int p = code->Precision;
    switch (code->Letter) {
        case 'D':
        case 'd': {
            std::string digits = std::to_string(magnitude);
            if (p > static_cast<int>(digits.size())) digits.insert(0, p - digits.size(), '0');
            return (negative ? "-" : "") + digits;
        }
        case 'X':
        case 'x': {
            uint64_t bits = isSigned ? static_cast<uint64_t>(signedValue) : magnitude;
            std::array<char, 20> buf;
            auto r = std::to_chars(buf.data(), buf.data() + buf.size(), bits, 16);
            std::string s(buf.data(), r.ptr);
            if (code->Letter == 'X')
                for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (p > static_cast<int>(s.size())) s.insert(0, p - s.size(), '0');
            return s;
        }
        case 'F':
        case 'f':
            return Fixed(d, p < 0 ? 2 : p, false);
        case 'N':
        case 'n':
            return Fixed(d, p < 0 ? 2 : p, true);
        case 'E':
        case 'e':
            return Scientific(d, p < 0 ? 6 : p, code->Letter == 'E');
        case 'G':
        case 'g':
            return General(d, p <= 0 ? 0 : p, 1000, code->Letter == 'G');
        case 'P':
        case 'p':
            d.Point += 2;
            return Fixed(d, p < 0 ? 2 : p, true) + "%";
        default:
            return tl::make_unexpected("format \"" + std::string(format) + "\" does not suit an integer");
    }
}

[[nodiscard]] Result FormatFloating(double v, bool isFloat, std::string_view format)
{
    if (std::isnan(v)) return std::string("NaN");
    if (std::isinf(v)) return std::string(v < 0 ? "-Infinity" : "Infinity");
    const int scientificFrom = isFloat ? 7 : 15;
    auto shortest = [&] { return isFloat ? FromShortest(static_cast<float>(v)) : FromShortest(v); };
    if (format.empty()) return General(shortest(), 0, scientificFrom, true);
    auto code = StandardFormat(format);
    if (!code) return Custom(FromDoubleExact(v), format);
    if (code->Precision > 99) return tl::make_unexpected("precision above 99 in \"" + std::string(format) + "\"");
    int p = code->Precision;
    switch (code->Letter) {
        case 'F':
        case 'f':
            return Fixed(FromDoubleExact(v), p < 0 ? 2 : p, false);
        case 'N':
        case 'n':
            return Fixed(FromDoubleExact(v), p < 0 ? 2 : p, true);
        case 'E':
        case 'e':
            return Scientific(FromDoubleExact(v), p < 0 ? 6 : p, code->Letter == 'E');
        case 'G':
        case 'g':
            if (p <= 0) return General(shortest(), 0, scientificFrom, code->Letter == 'G');
            return General(FromDoubleExact(v), p, scientificFrom, code->Letter == 'G');
        case 'R':
        case 'r':
            return General(shortest(), 0, scientificFrom, true);
        case 'P':
        case 'p': {
            Decimal d = FromDoubleExact(v);
            d.Point += 2;
            return Fixed(d, p < 0 ? 2 : p, true) + "%";
        }
        default:
            return tl::make_unexpected("format \"" + std::string(format) + "\" does not suit a floating-point number");
    }
}

[[nodiscard]] Result FormatOne(const FormatArg& arg, std::string_view format)
{
    return std::visit(
        [&](const auto& v) -> Result {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, int64_t>) {
                uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
                return FormatInteger(v < 0, mag, v, true, format);
            } else if constexpr (std::is_same_v<V, uint64_t>) {
                return FormatInteger(false, v, 0, false, format);
            } else if constexpr (std::is_same_v<V, double>) {
                return FormatFloating(v, false, format);
            } else if constexpr (std::is_same_v<V, float>) {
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

size_t CodePoints(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

std::string FormatValue(const FormatArg& arg)
{
    return FormatOne(arg, {}).value_or(std::string());
}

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
        if (index >= args.size())
            return fail("format item {" + std::to_string(index) + "} has no argument (" + std::to_string(args.size()) +
                        " given)");
        auto text = FormatOne(args[index], code);
        if (!text) return fail(text.error());
        size_t width = CodePoints(*text);
        size_t pad = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (alignment > 0 && width < pad) out.append(pad - width, ' ');
        out += *text;
        if (alignment < 0 && width < pad) out.append(pad - width, ' ');
    }
    return out;
}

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
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    utf8::Append(out, cp);
}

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

} // namespace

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
        switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'v':
                out.push_back('\v');
                break;
            case 'a':
                out.push_back('\a');
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'e':
                out.push_back('\x1B');
                break;
            case 'x': {
                uint32_t v;
                if (!ReadHex(s, i + 2, 2, v)) {
                    out.append(s.substr(i, 2));
                    break;
                }
                AppendUtf8(out, v);
                next = i + 4;
                break;
            }
            case 'u': {
                uint32_t v;
                if (!ReadHex(s, i + 2, 4, v)) {
                    out.append(s.substr(i, 2));
                    break;
                }
                next = i + 6;
                uint32_t low;
                if (v >= 0xD800 && v <= 0xDBFF && next + 1 < s.size() && s[next] == '\\' && s[next + 1] == 'u' &&
                    ReadHex(s, next + 2, 4, low) && low >= 0xDC00 && low <= 0xDFFF) {
                    v = 0x10000 + ((v - 0xD800) << 10) + (low - 0xDC00);
                    next += 6;
                }
                AppendUtf8(out, v);
                break;
            }
            case 'c': {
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
