#include "network/FieldDictionary.h"

#include "engine/JsonLimits.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <vector>

namespace rp {

namespace {

constexpr const char* kMask = "******";
constexpr const char* kTooDeep = "(nested too deep to show)";

// Fields that are secrets wherever they appear: the password and the one-time SMS code.
bool IsPasswordKey(const std::string& key)
{
    return key == "Pwd" || key == "SmsCode";
}

// Works byte by byte, so a UTF-8 character becomes several escapes: "中" gives "%E4%B8%AD". A space
// turns into '+', and a real '+' into "%2B", which keeps the two apart.
void AppendEncoded(std::string& out, const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The unsigned type matters: with a signed char, bytes above 127 would be negative and the
    // shift below would index outside kHex.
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

bool MaskInPlace(nlohmann::ordered_json& root);

// A string member may itself hold JSON text (a reply's Value does): its secrets are masked too.
// Text nested too deep to walk safely is replaced whole: it cannot be shown without its secrets.
// (Text inside text needs its escapes doubled at each level, so this recursion stays shallow.)
bool MaskInsideText(nlohmann::ordered_json& j)
{
    const std::string& text = j.get_ref<const std::string&>();
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (text[first] != '{' && text[first] != '[')) return false;
    auto inner = ParseJsonLimited<nlohmann::ordered_json>(text);
    if (inner.Status == JsonParseStatus::TooDeep) {
        j = kTooDeep;
        return true;
    }
    if (!inner.Ok() || !MaskInPlace(inner.Value)) return false;
    j = inner.Value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return true;
}

// Masks `j` itself and queues its children: a walk with its own stack, so no reply can exhaust
// the thread's.
bool MaskOne(nlohmann::ordered_json& j, std::vector<nlohmann::ordered_json*>& pending)
{
    bool masked = false;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (IsPasswordKey(it.key()) && !it.value().is_null()) {
                it.value() = kMask;
                masked = true;
            } else {
                pending.push_back(&it.value());
            }
        }
    } else if (j.is_array()) {
        for (auto& e : j) pending.push_back(&e);
    } else if (j.is_string()) {
        masked = MaskInsideText(j);
    }
    return masked;
}

// True when something was masked.
bool MaskInPlace(nlohmann::ordered_json& root)
{
    std::vector<nlohmann::ordered_json*> pending{&root};
    bool masked = false;
    while (!pending.empty()) {
        nlohmann::ordered_json* at = pending.back();
        pending.pop_back();
        masked |= MaskOne(*at, pending);
    }
    return masked;
}

} // namespace

// Setting an existing key replaces its value in place, so keys stay unique and the field keeps its
// original position in the output.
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
        if (k == key) return &v;
    return nullptr;
}

// An unset value gives nullopt, which is different from an empty string: EncodeFormBody leaves the
// first out and sends the second as "key=".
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
                // Gives the shortest text that reads back as the same float, with a point in every
                // locale: 0.1f becomes "0.1", where to_string would write "0.100000".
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
        if (!text) continue;
        if (!body.empty()) body += '&';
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
        auto& slot = j[key];
        std::visit(
            [&slot](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, std::monostate>)
                    slot = nullptr;
                else
                    slot = v;
            },
            value);
        // Catches secrets one level down, when a field with an ordinary name holds JSON text.
        MaskInPlace(slot);
    }
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string MaskPasswordsInJson(const std::string& jsonText)
{
    auto parsed = ParseJsonLimited<nlohmann::ordered_json>(jsonText);
    if (parsed.Status == JsonParseStatus::TooDeep) return kTooDeep;
    if (!parsed.Ok()) return jsonText;
    MaskInPlace(parsed.Value);
    return parsed.Value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace rp
