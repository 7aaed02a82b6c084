/*
 * Turns the field values collected from a request record into one HttpComponent::SendData call, as
 * a dictionary for POST or inside the URL for GET. Both need an HttpComponent: without one the
 * call is logged and dropped, and the callback is not run.
 */
#include "network/protos/ProtoBase.h"

#include "framework/GameEntry.h"
#include "framework/TextFormat.h"
#include "network/HttpComponent.h"

namespace rp {

void WebProto::Send(HttpSendDataCallBack callback) const
{
    SendVia(GameEntry::Http, std::move(callback));
}

namespace detail {

namespace {

bool CanSend(HttpComponent* http, const char* api)
{
    if (!http) GameEntry::LogError(std::string("no HTTP component to send ") + api);
    return http != nullptr;
}

} // namespace

void QueuePost(HttpComponent* http, const char* api, NetLoading loading,
               std::vector<std::pair<const char*, FieldValue>> fields, HttpSendDataCallBack callback)
{
    if (!CanSend(http, api)) return;
    auto dict = HttpComponent::TakeDictionary();
    for (auto& [name, value] : fields) dict->Set(name, std::move(value));
    http->SendData(http->RealWebAccount() + api, std::move(callback), loading, HttpMethod::Post, ReplyKind::Record,
                   std::move(dict));
}

void QueueGet(HttpComponent* http, const char* api, const char* query, NetLoading loading,
              const std::vector<FieldValue>& fields, HttpSendDataCallBack callback)
{
    if (!CanSend(http, api)) return;
    // {0} is the base URL and path, {1}... the fields in their default text.
    std::vector<FormatArg> args{FormatArg(http->RealWebAccount() + api)};
    // A field without text becomes an empty argument rather than being skipped, so later
    // placeholders keep their fields: with "{0}?UserId={1}&CourseLevelId={2}", the values 7 and 3
    // end the URL in ?UserId=7&CourseLevelId=3.
    for (const FieldValue& field : fields) args.emplace_back(FieldText(field).value_or(""));
    const std::string url = FormatComposite(query, args);
    http->SendData(url, std::move(callback), loading, HttpMethod::Get, ReplyKind::Record, nullptr);
}

} // namespace detail
} // namespace rp
