#include "network/protos/ProtoBase.h"

#include "framework/GameEntry.h"
#include "network/HttpComponent.h"

namespace rp::detail {

namespace {

HttpComponent* Http(const char* api)
{
    if (!GameEntry::Http)
        GameEntry::LogError(std::string("no HTTP component to send ") + api);
    return GameEntry::Http;
}

} // namespace

void QueuePost(const char* api, bool showLoading, std::vector<std::pair<const char*, FieldValue>> fields,
               HttpSendDataCallBack callback)
{
    HttpComponent* http = Http(api);
    if (!http)
        return;
    FieldDictionary* dict = http->TakeDictionary();
    for (auto& [name, value] : fields)
        dict->Set(name, std::move(value));
    http->SendData(http->RealWebAccount() + api, std::move(callback), showLoading, true, false, dict);
}

void QueueGet(const char* api, const char* query, bool showLoading, const std::vector<FieldValue>& fields,
              HttpSendDataCallBack callback)
{
    HttpComponent* http = Http(api);
    if (!http)
        return;
    std::string url;
    for (const char* p = query; *p; ++p) {
        if (*p == '{' && p[1] >= '0' && p[1] <= '9' && p[2] == '}') {
            const size_t index = static_cast<size_t>(p[1] - '0');
            if (index == 0)
                url += http->RealWebAccount() + api;
            else if (index <= fields.size())
                url += FieldText(fields[index - 1]).value_or("");
            p += 2;
        } else {
            url += *p;
        }
    }
    http->SendData(url, std::move(callback), showLoading, false, false, nullptr);
}

} // namespace rp::detail
