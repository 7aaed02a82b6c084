/*
 * Converts the vector and colour types to and from JSON and parses colour text. The JSON library
 * finds to_json and from_json by argument-dependent lookup, so they must stay in the namespace of
 * the types. Writers produce number arrays, while readers also take objects and, for colours, hex
 * strings. A shape no reader accepts ends in an exception, whereas the two text parsers return
 * false.
 */
#include "engine/MathJson.h"

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>

namespace rp {

namespace {
using nlohmann::json;

// The fallback covers only an index past the end; an element that is present but not a number
// makes get throw.
float At(const json& j, size_t i, float fallback)
{
    return j.size() > i ? j.at(i).get<float>() : fallback;
}

[[noreturn]] void Bad(const char* type, const json& j)
{
    throw std::invalid_argument(std::string("expected ") + type + ", got " + j.dump());
}
} // namespace

// out is written only on success, so a caller's earlier value survives a failed parse.
bool Color::TryParseHex(const char* text, Color& out)
{
    if (!text) return false;
    std::string s(text);
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 3 && s.size() != 6 && s.size() != 8) return false;
    // Needed because stoi is more lenient: it would take "+f" as 15 and read "1g" as 1. The cast
    // is there because isxdigit is undefined for negative char values.
    for (char ch : s)
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
    // Doubles each digit of the short form: "f80" becomes "ff8800".
    if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
    auto byte = [&](size_t i) { return static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)); };
    // Each pair of digits is one channel, so "ff8000" gives the bytes 255, 128, 0, and alpha is
    // 255 unless all eight digits are present.
    out = FromBytes(byte(0), byte(2), byte(4), s.size() == 8 ? byte(6) : 255);
    return true;
}

bool Color::TryParseName(std::string_view name, Color& out)
{
    // Built once, on the first call. The keys must be lower case, because the name is lowered
    // before the lookup.
    static const std::map<std::string, Color, std::less<>> names = {{"black", Color::Black()},
                                                                    {"white", Color::White()},
                                                                    {"red", {1, 0, 0}},
                                                                    {"green", {0, 0.5f, 0}},
                                                                    {"lime", {0, 1, 0}},
                                                                    {"blue", {0, 0, 1}},
                                                                    {"yellow", {1, 0.92f, 0.016f}},
                                                                    {"orange", {1, 0.65f, 0}},
                                                                    {"grey", {0.5f, 0.5f, 0.5f}},
                                                                    {"gray", {0.5f, 0.5f, 0.5f}},
                                                                    {"cyan", {0, 1, 1}},
                                                                    {"magenta", {1, 0, 1}},
                                                                    {"purple", {0.5f, 0, 0.5f}},
                                                                    {"brown", {0.65f, 0.16f, 0.16f}}};
    std::string lower;
    for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = names.find(lower);
    if (it == names.end()) return false;
    out = it->second;
    return true;
}

void to_json(json& j, const Vector2& v)
{
    j = json::array({v.x, v.y});
}
void from_json(const json& j, Vector2& v)
{
    if (j.is_array() && j.size() == 2)
        v = {At(j, 0, 0), At(j, 1, 0)};
    else if (j.is_object())
        v = {j.value("x", 0.f), j.value("y", 0.f)};
    else
        Bad("a Vector2 [x, y]", j);
}

void to_json(json& j, const Vector3& v)
{
    j = json::array({v.x, v.y, v.z});
}
// A two-element array is accepted and leaves z at 0: [1, 2] reads as {1, 2, 0}.
void from_json(const json& j, Vector3& v)
{
    if (j.is_array() && (j.size() == 2 || j.size() == 3))
        v = {At(j, 0, 0), At(j, 1, 0), At(j, 2, 0)};
    else if (j.is_object())
        v = {j.value("x", 0.f), j.value("y", 0.f), j.value("z", 0.f)};
    else
        Bad("a Vector3 [x, y, z]", j);
}

void to_json(json& j, const Color& c)
{
    j = json::array({c.r, c.g, c.b, c.a});
}
void from_json(const json& j, Color& c)
{
    if (j.is_string()) {
        // Only the hex form is tried, so a name such as "red" ends in Bad.
        if (!Color::TryParseHex(j.get_ref<const std::string&>().c_str(), c)) Bad("a colour \"#rrggbb[aa]\"", j);
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // With three elements alpha falls back to 1, which is opaque. Values outside 0..1 are kept
        // as they are.
        c = {At(j, 0, 0), At(j, 1, 0), At(j, 2, 0), At(j, 3, 1)};
    } else if (j.is_object()) {
        // Missing colour channels are 0 but a missing alpha is 1, so {"r": 1} is opaque red.
        c = {j.value("r", 0.f), j.value("g", 0.f), j.value("b", 0.f), j.value("a", 1.f)};
    } else {
        Bad("a colour", j);
    }
}

} // namespace rp
