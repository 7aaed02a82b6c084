/*
 * Reads JSON reply text into typed values under two sets of rules. Parse builds the document;
 * Number, Flag and String then look up a member through Member and accept more than one JSON type
 * for it. The MapField overloads instead get a list item's value that MapItem has already found,
 * and insist on the matching type. A value that does not fit throws ReplyError, except in Flag,
 * where it reads as false.
 */
#include "network/replies/ReplyReader.h"

#include "engine/JsonLimits.h"

#include <charconv>

namespace rp::reply {

namespace {

std::string Name(const char* name)
{
    return std::string("\"") + name + "\"";
}

} // namespace

// The text "null" gives the same null Json as no text, so callers that test is_null() treat both
// alike.
Json Parse(const std::optional<std::string>& value)
{
    if (!value || value->empty()) return nullptr;
    auto parsed = ParseJsonLimited<Json>(*value);
    if (parsed.Status == JsonParseStatus::TooDeep)
        throw ReplyError("the reply nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    if (!parsed.Ok()) throw ReplyError("the reply is not JSON");
    return std::move(parsed.Value);
}

// The result refers into obj, so obj must outlive it.
const Json& Member(const Json& obj, const char* name)
{
    if (!obj.is_object()) throw ReplyError("the reply is not an object");
    auto it = obj.find(name);
    if (it == obj.end()) throw ReplyError("the reply has no " + Name(name));
    return *it;
}

int64_t Number(const Json& obj, const char* name)
{
    const Json& m = Member(obj, name);
    if (m.is_number_integer()) return m.get<int64_t>();
    // Fractions are cut toward zero: 3.9 gives 3.
    if (m.is_number_float()) return static_cast<int64_t>(m.get<double>());
    if (m.is_string()) {
        const std::string& s = m.get_ref<const std::string&>();
        int64_t v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The whole string must be the number: "12" gives 12, while "12a", " 12" and an empty
        // string fall through to the error.
        if (ec == std::errc() && end == s.data() + s.size()) return v;
    }
    throw ReplyError(Name(name) + " is not a number");
}

// The integer 1 counts as well as the text "1"; a JSON true is neither and gives false. A missing
// member still throws.
bool Flag(const Json& obj, const char* name)
{
    const Json& m = Member(obj, name);
    if (m.is_number_integer()) return m.get<int64_t>() == 1;
    return m.is_string() && m.get_ref<const std::string&>() == "1";
}

std::optional<std::string> String(const Json& obj, const char* name)
{
    const Json& m = Member(obj, name);
    if (m.is_null()) return std::nullopt;
    if (m.is_string()) return m.get<std::string>();
    // Other types come back as their JSON text, so the number 12 gives "12".
    return m.dump();
}

// 3.0 is a float to the parser and is refused here, though Number would accept it.
void MapField(const Json& j, const char* name, int32_t& out)
{
    if (!j.is_number_integer()) throw ReplyError(Name(name) + " of a list item is not an integer");
    out = j.get<int32_t>();
}

void MapField(const Json& j, const char* name, int64_t& out)
{
    if (!j.is_number_integer()) throw ReplyError(Name(name) + " of a list item is not an integer");
    out = j.get<int64_t>();
}

void MapField(const Json& j, const char* name, float& out)
{
    if (!j.is_number()) throw ReplyError(Name(name) + " of a list item is not a number");
    out = j.get<float>();
}

void MapField(const Json& j, const char* name, bool& out)
{
    if (!j.is_boolean()) throw ReplyError(Name(name) + " of a list item is not true or false");
    out = j.get<bool>();
}

void MapField(const Json& j, const char* name, std::optional<std::string>& out)
{
    if (j.is_null())
        out.reset();
    else if (j.is_string())
        out = j.get<std::string>();
    else
        throw ReplyError(Name(name) + " of a list item is not a string");
}

} // namespace rp::reply
