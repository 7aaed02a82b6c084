/*
 * Turns JSON values of mixed types into plain numbers without ever reporting an error. Each json
 * overload first makes a Value, whose Type records which union member is set, and the Value
 * overloads of Number and Int then convert it. Lookups by key add only the search before that, so
 * every route follows the same rules.
 */
#include "score/LenientJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rp {

namespace {

double ParseNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars takes no leading plus sign, so "+5" would otherwise read as 0.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number: "12abc" gives 0, not 12, and so does "1e999", which is
    // out of range.
    if (ec != std::errc() || end != text.data() + text.size()) return 0.0;
    return value;
}

// Needs a number that is not NaN, since NaN would pass both limit tests and reach the cast; Int
// ensures this by going through Number. Truncation comes first, so -2.7 gives -2, and 3e9 stops at
// 2147483647.
int32_t Clamp(double d)
{
    d = std::trunc(d);
    if (d >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (d <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

} // namespace

LenientJson::Value LenientJson::Value::Of(int64_t v)
{
    Value out;
    out.Type = Kind::Signed;
    out.Signed = v;
    return out;
}

LenientJson::Value LenientJson::Value::Of(uint64_t v)
{
    Value out;
    out.Type = Kind::Unsigned;
    out.Unsigned = v;
    return out;
}

LenientJson::Value LenientJson::Value::Of(double v)
{
    Value out;
    out.Type = Kind::Float;
    out.Float = v;
    return out;
}

LenientJson::Value LenientJson::Value::OfText(std::string_view text)
{
    return Of(ParseNumber(text));
}

LenientJson::Value LenientJson::Value::Of(const nlohmann::json& value)
{
    switch (value.type()) {
        case nlohmann::json::value_t::number_integer:
            return Of(value.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return Of(value.get<uint64_t>());
        case nlohmann::json::value_t::number_float:
            return Of(value.get<double>());
        case nlohmann::json::value_t::string:
            return OfText(value.get_ref<const std::string&>());
        default:
            // Null, booleans, arrays and objects stay Kind::None.
            return {};
    }
}

double LenientJson::Number(const Value& value)
{
    switch (value.Type) {
        case Value::Kind::Signed:
            return static_cast<double>(value.Signed);
        case Value::Kind::Unsigned:
            return static_cast<double>(value.Unsigned);
        case Value::Kind::Float:
            // A text such as "inf" or "nan" parses to a value that is not finite, and is turned
            // into 0 here.
            return std::isfinite(value.Float) ? value.Float : 0.0;
        default:
            return 0.0;
    }
}

int32_t LenientJson::Int(const Value& value)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    switch (value.Type) {
        case Value::Kind::Unsigned:
            // The limit is compared as unsigned, before narrowing, so 3000000000 gives 2147483647
            // rather than wrapping to a negative number.
            return value.Unsigned > uint64_t(kMax) ? kMax : static_cast<int32_t>(value.Unsigned);
        case Value::Kind::Signed:
            return value.Signed > kMax ? kMax : value.Signed < kMin ? kMin : static_cast<int32_t>(value.Signed);
        default:
            // Floats, numbers from text and None take this path; a text "12.9" gives 12.
            return Clamp(Number(value));
    }
}

double LenientJson::Number(const nlohmann::json& value)
{
    return Number(Value::Of(value));
}

int32_t LenientJson::Int(const nlohmann::json& value)
{
    return Int(Value::Of(value));
}

double LenientJson::Number(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object()) return 0.0;
    auto it = object.find(key);
    return it == object.end() ? 0.0 : Number(*it);
}

int32_t LenientJson::Int(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object()) return 0;
    auto it = object.find(key);
    return it == object.end() ? 0 : Int(*it);
}

float LenientJson::Float(const nlohmann::json& object, std::string_view key)
{
    return static_cast<float>(Number(object, key));
}

} // namespace rp
