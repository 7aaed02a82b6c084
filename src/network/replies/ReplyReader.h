#pragma once
// Reading the inner JSON of web API replies. Top-level numbers may come as numbers or digit
// strings, flags are true only for the text "1", list items are mapped by exact member name.
// A member the reader needs that is missing or unreadable throws ReplyError.

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace rp {

class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace reply {

using Json = nlohmann::ordered_json;

// Parses the inner text; none or empty gives null (the reader then reports defaults).
Json Parse(const std::optional<std::string>& value);
const Json& Member(const Json& obj, const char* name);

int64_t Number(const Json& obj, const char* name);
inline int32_t Int(const Json& obj, const char* name)
{
    return static_cast<int32_t>(Number(obj, name));
}
inline uint16_t UShort(const Json& obj, const char* name)
{
    return static_cast<uint16_t>(Number(obj, name));
}
bool Flag(const Json& obj, const char* name);
std::optional<std::string> String(const Json& obj, const char* name);

// Top-level members by the field's type: numbers through their text, flags true only for "1".
inline void Read(const Json& j, const char* name, int32_t& out)
{
    out = Int(j, name);
}
inline void Read(const Json& j, const char* name, uint16_t& out)
{
    out = UShort(j, name);
}
inline void Read(const Json& j, const char* name, int64_t& out)
{
    out = Number(j, name);
}
inline void Read(const Json& j, const char* name, bool& out)
{
    out = Flag(j, name);
}
inline void Read(const Json& j, const char* name, std::optional<std::string>& out)
{
    out = String(j, name);
}
// A number that a reply may leave out (an older server): none then, rather than 0.
inline void Read(const Json& j, const char* name, std::optional<int32_t>& out)
{
    if (j.is_object() && j.contains(name) && !j.at(name).is_null())
        out = Int(j, name);
    else
        out.reset();
}

// The third name of a record member that the reply does not carry (see ReplyRecords.h).
inline constexpr const char* NotInReply = "";

// A list member of a reply record; the integer member before it says how many items it has.
template<class Item>
using List = std::optional<std::vector<Item>>;
// The items are the members "0", "1", ... whatever their order in the text.
inline constexpr struct ByKeyTag {
} ByKey;
// The items are the object's first members, in document order.
inline constexpr struct InOrderTag {
} InOrder;

// The integer member read last: the length of the list that follows it.
struct ListCount {
    const char* Name = "";
    int32_t Value = 0;
};

template<class Item>
Item MapItem(const Json& j);

template<class F>
void ReadMember(const Json& j, const char* name, F& field, ListCount& count, const char* wire = nullptr)
{
    if (wire && !*wire) return;
    Read(j, wire ? wire : name, field);
    if constexpr (std::is_same_v<F, int32_t>) count = {wire ? wire : name, field};
}

template<class Item>
void ReadMember(const Json& obj, const char*, List<Item>& list, ListCount& count, ByKeyTag)
{
    list.emplace();
    for (int32_t i = 0; i < count.Value; ++i) list->push_back(MapItem<Item>(Member(obj, std::to_string(i).c_str())));
}

template<class Item>
void ReadMember(const Json& obj, const char*, List<Item>& list, ListCount& count, InOrderTag)
{
    list.emplace();
    auto it = obj.begin();
    for (int32_t i = 0; i < count.Value; ++i, ++it) {
        if (it == obj.end()) throw ReplyError(std::string("fewer members than ") + count.Name);
        list->push_back(MapItem<Item>(*it));
    }
}

// Reads the record's listed members from the object, each under its reply spelling.
template<class R>
void ReadMembers(const Json& j, R& r)
{
    ListCount count;
    R::Members(r, [&](const char* name, auto& field, auto... extra) { ReadMember(j, name, field, count, extra...); });
}

// "IsSuccess", then the record's own members on success or "MsgCode" on failure; none or
// empty text leaves the defaults.
template<class R>
R ReadStatus(const std::optional<std::string>& value)
{
    R r;
    const Json j = Parse(value);
    if (j.is_null()) return r;
    r.IsSuccess = Flag(j, "IsSuccess");
    if (r.IsSuccess)
        ReadMembers(j, r);
    else
        r.MsgCode = Int(j, "MsgCode");
    return r;
}

// What a plain reply makes of JSON that is not an object: an error, or the defaults.
enum class NonObject { Fails, ReadsAsEmpty };

// The record's members, read directly.
template<class R, NonObject Rule = NonObject::Fails>
R ReadPlain(const std::optional<std::string>& value)
{
    R r;
    const Json j = Parse(value);
    if (j.is_null() || (Rule == NonObject::ReadsAsEmpty && !j.is_object())) return r;
    ReadMembers(j, r);
    return r;
}

} // namespace reply

// The members every status reply begins with.
struct StatusMembers {
    bool IsSuccess = false;
    int32_t MsgCode = 0;
};

// A reply of "IsSuccess" and, on failure, "MsgCode", with the record's Members on success.
template<class Self>
struct StatusReply : StatusMembers {
    template<class S, class V>
    static void Members(S&, V&&)
    {}
    static void GetEntity(const std::optional<std::string>& value, const std::function<void(const Self&)>& onComplete)
    {
        onComplete(reply::ReadStatus<Self>(value));
    }
};

// A reply that is the record's Members and nothing else.
template<class Self, reply::NonObject Rule = reply::NonObject::Fails>
struct PlainReply {
    static void GetEntity(const std::optional<std::string>& value, const std::function<void(const Self&)>& onComplete)
    {
        onComplete(reply::ReadPlain<Self, Rule>(value));
    }
};

// A reply whose text is not read: the record carries nothing.
template<class Self>
struct UnreadReply {
    template<class S, class V>
    static void Members(S&, V&&)
    {}
    static void GetEntity(const std::optional<std::string>&, const std::function<void(const Self&)>& onComplete)
    {
        onComplete(Self{});
    }
};

namespace reply {

// What a reply record offers: GetEntity and its member list.
template<class R>
concept Record = requires(const std::optional<std::string>& value, const std::function<void(const R&)>& onComplete,
                          const R& r)
{
    R::GetEntity(value, onComplete);
    R::Members(r, [](const char*, const auto&, auto&&...) {});
};

// Every member of a reply record under its own name, the status members first: v(name, member).
template<class R, class V>
void EachMember(R& r, V&& v)
{
    if constexpr (std::is_base_of_v<StatusMembers, std::remove_const_t<R>>) {
        v("IsSuccess", r.IsSuccess);
        v("MsgCode", r.MsgCode);
    }
    std::remove_const_t<R>::Members(r, [&](const char* name, auto& member, auto&&...) { v(name, member); });
}

// Item mapping: members of other names are ignored, a member of the wrong JSON type throws.
void MapField(const Json& j, const char* name, int32_t& out);
void MapField(const Json& j, const char* name, int64_t& out);
void MapField(const Json& j, const char* name, float& out);
void MapField(const Json& j, const char* name, bool& out);
void MapField(const Json& j, const char* name, std::optional<std::string>& out);

template<class Item>
Item MapItem(const Json& j)
{
    Item item;
    if (!j.is_object()) throw ReplyError("a list item is not an object");
    Item::Fields(item, [&](const char* name, auto& field) {
        if (auto it = j.find(name); it != j.end()) MapField(*it, name, field);
    });
    return item;
}

// The reader that does not throw: the record, or why the text could not be read.
template<class R>
tl::expected<R, std::string> TryRead(const std::optional<std::string>& value)
{
    std::optional<R> read;
    try {
        R::GetEntity(value, [&](const R& r) { read = r; });
    } catch (const std::exception& e) {
        return tl::unexpected(std::string(e.what()));
    }
    if (!read) return tl::unexpected(std::string("no record was read"));
    return std::move(*read);
}

} // namespace reply
} // namespace rp
