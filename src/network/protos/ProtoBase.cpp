#include "network/protos/ProtoBase.h"

#include "framework/GameEntry.h"
#include "framework/TextFormat.h"
#include "network/HttpComponent.h"

namespace rp::detail {

namespace {

HttpComponent* Http(const char* api)
{
    if (!GameEntry::Http) GameEntry::LogError(std::string("no HTTP component to send ") + api);
    return GameEntry::Http;
}

} // namespace

void QueuePost(const char* api, bool showLoading, std::vector<std::pair<const char*, FieldValue>> fields,
               HttpSendDataCallBack callback)
{
    HttpComponent* http = Http(api);
    if (!http) return;
    auto dict = HttpComponent::TakeDictionary();
    for (auto& [name, value] : fields) dict->Set(name, std::move(value));
    http->SendData(http->RealWebAccount() + api, std::move(callback), showLoading, true, false, std::move(dict));
}

void QueueGet(const char* api, const char* query, bool showLoading, const std::vector<FieldValue>& fields,
              HttpSendDataCallBack callback)
{
    HttpComponent* http = Http(api);
    if (!http) return;
    // {0} is the base URL and path, {1}... the fields in their default text.
    std::vector<FormatArg> args{FormatArg(http->RealWebAccount() + api)};
    for (const FieldValue& field : fields) args.emplace_back(FieldText(field).value_or(""));
    const std::string url = FormatComposite(query, args);
    http->SendData(url, std::move(callback), showLoading, false, false, nullptr);
}

} // namespace rp::detail
