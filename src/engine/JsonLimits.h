#pragma once
// JSON from outside (replies, downloads, files a user can edit) is parsed with a nesting limit:
// the library's reader is iterative, but copying, comparing and dumping a value recurse once per
// level, so a few hundred kilobytes of brackets would otherwise overflow the stack.

#include <nlohmann/json.hpp>

#include <string_view>

namespace rp {

// Deeper than any record of ours by far; shallow enough for every recursive walk.
inline constexpr int kMaxJsonDepth = 512;

enum class JsonParseStatus { Ok, NotJson, TooDeep };

template<class J>
struct JsonParsed {
    J Value;
    JsonParseStatus Status = JsonParseStatus::NotJson;
    bool Ok() const { return Status == JsonParseStatus::Ok; }
};

// Parses without exceptions; refuses text that is not JSON or nests deeper than `maxDepth`.
template<class J = nlohmann::json>
JsonParsed<J> ParseJsonLimited(std::string_view text, int maxDepth = kMaxJsonDepth, bool ignoreComments = false)
{
    JsonParsed<J> out;
    bool tooDeep = false;
    // A container's depth is the number of containers around it.
    typename J::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t event, J&) {
        if (depth >= maxDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                  event == nlohmann::json::parse_event_t::array_start))
            tooDeep = true;
        return !tooDeep;
    };
    out.Value = J::parse(text, limit, /*allow_exceptions=*/false, ignoreComments);
    if (tooDeep) {
        out.Value = nullptr;
        out.Status = JsonParseStatus::TooDeep;
    } else if (out.Value.is_discarded()) {
        out.Value = nullptr;
        out.Status = JsonParseStatus::NotJson;
    } else {
        out.Status = JsonParseStatus::Ok;
    }
    return out;
}

} // namespace rp
