#pragma once
// The shape every web API request record shares. A record names, as arguments of its base, the
// record its reply is read into, its path, a GET's query format and whether the loading form
// shows (PostProto<Self, Reply, Api[, NetLoading]>, GetProto<Self, Reply, Api, Query[, NetLoading]>),
// and declares its wire fields once, in order, with RP_FIELDS
// (engine/MemberList.h), which gives Fields(s, v) calling v("Mobile", s.Mobile) for each; a field
// whose wire name differs from its member name writes Fields by hand.
// PostProto sends them as the form; GetProto puts them into its query format ({1}, {2}, ...).
// A call is its request record, its reply record and the server's handler: the tools and tests
// that walk every call (ProtoCatalog.h) find the records themselves.

#include "network/FieldDictionary.h"
#include "network/HttpSendMode.h"
#include "network/WebProto.h"
#include "network/replies/ReplyReader.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace rp {

class HttpComponent;

namespace detail {
inline FieldValue ToField(int32_t v)
{
    return v;
}
inline FieldValue ToField(uint16_t v)
{
    return v;
}
inline FieldValue ToField(float v)
{
    return v;
}
inline FieldValue ToField(int64_t v)
{
    return v;
}
inline FieldValue ToField(const std::optional<std::string>& v)
{
    return v ? FieldValue(*v) : FieldValue();
}

// Queues a POST of the fields (loading form as the record says).
void QueuePost(HttpComponent* http, const char* api, NetLoading loading,
               std::vector<std::pair<const char*, FieldValue>> fields, HttpSendDataCallBack callback);
// Queues a GET whose URL is `query` with {0} = base URL + api and {1}... = the fields in decimal.
void QueueGet(HttpComponent* http, const char* api, const char* query, NetLoading loading,
              const std::vector<FieldValue>& fields, HttpSendDataCallBack callback);
} // namespace detail

// A request record whose Reply names a reply record.
template<class P>
concept PairedWithReply = requires
{
    typename P::Reply;
}
&&reply::Record<typename P::Reply>;

// A text as a template argument.
template<size_t N>
struct ProtoText {
    constexpr ProtoText(const char (&text)[N]) { std::copy_n(text, N, Text); }
    char Text[N];
};

template<class Self, class R, ProtoText ApiPath, NetLoading Loading = NetLoading::Shown>
class PostProto : public WebProto {
public:
    using Reply = R;
    static constexpr const char* Api = ApiPath.Text;
    static constexpr NetLoading ShowLoading = Loading;

    const char* ApiName() const override { return Api; }
    void SendVia(HttpComponent* http, HttpSendDataCallBack callback) const override
    {
        std::vector<std::pair<const char*, FieldValue>> fields;
        Self::Fields(static_cast<const Self&>(*this),
                     [&](const char* name, const auto& value) { fields.emplace_back(name, detail::ToField(value)); });
        detail::QueuePost(http, Self::Api, Self::ShowLoading, std::move(fields), std::move(callback));
    }
};

template<class Self, class R, ProtoText ApiPath, ProtoText QueryFormat, NetLoading Loading = NetLoading::Shown>
class GetProto : public WebProto {
public:
    using Reply = R;
    static constexpr const char* Api = ApiPath.Text;
    static constexpr const char* Query = QueryFormat.Text;
    static constexpr NetLoading ShowLoading = Loading;

    const char* ApiName() const override { return Api; }
    void SendVia(HttpComponent* http, HttpSendDataCallBack callback) const override
    {
        std::vector<FieldValue> fields;
        Self::Fields(static_cast<const Self&>(*this),
                     [&](const char*, const auto& value) { fields.push_back(detail::ToField(value)); });
        detail::QueueGet(http, Self::Api, Self::Query, Self::ShowLoading, fields, std::move(callback));
    }
};

} // namespace rp
