#include "score/LenientJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rp {

namespace {

double ParseNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return 0.0;
    return value;
}

} // namespace

double LenientJson::Number(const nlohmann::json& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::number_integer:
        return static_cast<double>(value.get<int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return static_cast<double>(value.get<uint64_t>());
    case nlohmann::json::value_t::number_float: {
        double d = value.get<double>();
        return std::isfinite(d) ? d : 0.0;
    }
    case nlohmann::json::value_t::string: {
        double d = ParseNumber(value.get_ref<const std::string&>());
        return std::isfinite(d) ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

int32_t LenientJson::Int(const nlohmann::json& value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()) {
            uint64_t u = value.get<uint64_t>();
            return u > uint64_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                     : static_cast<int32_t>(u);
        }
        int64_t v = value.get<int64_t>();
        if (v > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (v < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(v);
    }
    double d = std::trunc(Number(value));
    if (d >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (d <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

double LenientJson::Number(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return 0.0;
    auto it = object.find(key);
    return it == object.end() ? 0.0 : Number(*it);
}

int32_t LenientJson::Int(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return 0;
    auto it = object.find(key);
    return it == object.end() ? 0 : Int(*it);
}

float LenientJson::Float(const nlohmann::json& object, std::string_view key)
{
    return static_cast<float>(Number(object, key));
}

} // namespace rp
