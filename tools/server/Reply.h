#pragma once

#include "server/ServerCodes.h"

#include <nlohmann/json.hpp>

#include <string>

namespace rp::server {

using Json = nlohmann::ordered_json;

// What a call answers: the inner document, or a refusal sent as an error envelope.
struct Reply {
    Json Inner = Json::object();
    SysCode Error = SysCode::None;

    static Reply Refuse(SysCode code)
    {
        Reply r;
        r.Error = code;
        return r;
    }
    static Reply Of(Json inner)
    {
        Reply r;
        r.Inner = std::move(inner);
        return r;
    }
    // A status reply that failed with a message code.
    static Reply Fail(SysCode code)
    {
        Json j = Json::object();
        j["IsSuccess"] = "0";
        j["MsgCode"] = Code(code);
        return Of(std::move(j));
    }
    // A status reply that succeeded; members follow the flag.
    static Json Success()
    {
        Json j = Json::object();
        j["IsSuccess"] = "1";
        j["MsgCode"] = 0;
        return j;
    }

    // The outer envelope: the inner document travels as a JSON string.
    std::string Envelope() const;
};

inline const char* Flag(bool value)
{
    return value ? "1" : "0";
}

// A list read by keys "0", "1", … with its count in "size".
Json KeyedList(const Json& items);
// A list whose items come first in document order, followed by the count member (and others after it).
Json PositionalList(const Json& items, const char* countName);

} // namespace rp::server
