/*
 * Builds the outer envelope and the two list shapes of replies, relying on the ordered Json type
 * to keep members in the order they are added.
 */
#include "server/Reply.h"

namespace rp::server {

std::string Reply::Envelope() const
{
    Json envelope = Json::object();
    if (Error != SysCode::None) {
        envelope["HasError"] = true;
        envelope["ErrorCode"] = Code(Error);
        envelope["Value"] = "";
    } else {
        envelope["HasError"] = false;
        envelope["ErrorCode"] = 0;
        // The inner document becomes text here and is escaped again as a string below; invalid
        // UTF-8 is replaced instead of making dump throw.
        envelope["Value"] = Inner.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
    return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json KeyedList(const Json& items)
{
    Json j = Json::object();
    j["size"] = items.size();
    for (size_t i = 0; i < items.size(); ++i) j[std::to_string(i)] = items[i];
    return j;
}

Json PositionalList(const Json& items, const char* countName)
{
    Json j = Json::object();
    // Item members are named by position so that document order is the list order.
    for (size_t i = 0; i < items.size(); ++i) j["item" + std::to_string(i)] = items[i];
    // Added after the items: two of them give item0, item1, then the count 2.
    j[countName] = items.size();
    return j;
}

} // namespace rp::server
