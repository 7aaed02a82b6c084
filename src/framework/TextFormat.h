#pragma once
// Composite formatting in the style the app's texts were written for ("{0}", "{1:F2}",
// "{0,5}", "{{" ...) and backslash unescaping as regular-expression unescaping does it.
// Table texts, localised strings and log lines all go through these two functions. The digits
// come from {fmt}; the layout (rounding half away from zero, exponents, grouping, custom
// patterns) is the composite style's own.

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

// One argument of a composite format. Integers widen to 64 bits; a null C string formats as "".
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, double, float, bool, std::string, const char*>;

    FormatArg(bool v) : mValue(v) {}
    FormatArg(char c) : mValue(std::string(1, c)) {}
    template<std::signed_integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) FormatArg(T v) : mValue(static_cast<int64_t>(v)) {}
    template<std::unsigned_integral T>
    requires(!std::same_as<T, char> && !std::same_as<T, bool>) FormatArg(T v) : mValue(static_cast<uint64_t>(v)) {}
    template<class E>
    requires std::is_enum_v<E> FormatArg(E v) : FormatArg(static_cast<std::underlying_type_t<E>>(v)) {}
    FormatArg(float v) : mValue(v) {}
    FormatArg(double v) : mValue(v) {}
    FormatArg(const char* v) : mValue(v) {}
    FormatArg(std::string v) : mValue(std::move(v)) {}
    FormatArg(std::string_view v) : mValue(std::string(v)) {}
    FormatArg(const std::optional<std::string>& v) : mValue(v ? *v : std::string()) {}

    const Value& Get() const { return mValue; }

private:
    Value mValue;
};

// Formats `format` with `args`; an error text when the format is malformed, an index is out of
// range or a format specifier does not suit its argument.
[[nodiscard]] tl::expected<std::string, std::string> TryFormatComposite(std::string_view format,
                                                                        std::span<const FormatArg> args);

// As above; on a mismatch it logs the error and returns `format` unformatted, never throwing.
std::string FormatComposite(std::string_view format, std::span<const FormatArg> args);

inline std::string FormatComposite(std::string_view format, std::initializer_list<FormatArg> args)
{
    return FormatComposite(format, std::span<const FormatArg>(args.begin(), args.size()));
}

// Text form of one value without a format specifier (as "{0}" would show it).
std::string FormatValue(const FormatArg& arg);

// Resolves backslash escapes: \n \t \r \f \v \a \b \e, \\ and escaped punctuation, \xNN, \uXXXX
// (surrogate pairs joined, written as UTF-8), octal \NNN and \cX. An escape that cannot be
// resolved (\q, \x4, a trailing backslash) is kept as written.
std::string Unescape(std::string_view text);

} // namespace rp
