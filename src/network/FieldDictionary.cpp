#include "network/FieldDictionary.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace rp {

namespace {

constexpr const char* kMask = "******";

bool IsPasswordKey(const std::string& key) { return key == "Pwd"; }

void AppendEncoded(std::string& out, const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
}

void MaskInPlace(nlohmann::ordered_json& j)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (IsPasswordKey(it.key()) && !it.value().is_null())
                it.value() = kMask;
            else
                MaskInPlace(it.value());
        }
    } else if (j.is_array()) {
        for (auto& e : j)
            MaskInPlace(e);
    }
}

} // namespace

void FieldDictionary::Set(const std::string& key, FieldValue value)
{
    for (auto& [k, v] : mEntries) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    mEntries.emplace_back(key, std::move(value));
}

const FieldValue* FieldDictionary::Find(const std::string& key) const
{
    for (const auto& [k, v] : mEntries)
        if (k == key)
            return &v;
    return nullptr;
}

std::optional<std::string> FieldText(const FieldValue& value)
{
    return std::visit(
        [](const auto& v) -> std::optional<std::string> {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return std::nullopt;
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, float>) {
                char buf[32];
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
                return std::string(buf, ec == std::errc() ? end : buf);
            } else {
                return std::to_string(v);
            }
        },
        value);
}

std::string EncodeFormBody(const FieldDictionary& dict)
{
    std::string body;
    for (const auto& [key, value] : dict.Entries()) {
        auto text = FieldText(value);
        if (!text)
            continue;
        if (!body.empty())
            body += '&';
        AppendEncoded(body, key);
        body += '=';
        AppendEncoded(body, *text);
    }
    return body;
}

std::string FieldsForLog(const FieldDictionary& dict)
{
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [key, value] : dict.Entries()) {
        if (IsPasswordKey(key) && !std::holds_alternative<std::monostate>(value)) {
            j[key] = kMask;
            continue;
        }
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>)
                    j[key] = nullptr;
                else
                    j[key] = v;
            },
            value);
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string MaskPasswordsInJson(const std::string& jsonText)
{
    auto j = nlohmann::ordered_json::parse(jsonText, nullptr, false);
    if (j.is_discarded())
        return jsonText;
    MaskInPlace(j);
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace rp
