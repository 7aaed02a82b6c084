/*
 * Asks a configured web service where the player is and stores the city in the services context.
 * The routine waits for the network, sends one request, and polls until the response is there. The
 * body is then logged, screened for error text and parsed, with missing fields left at their
 * defaults. Listeners are told at the end, whether or not a city was found.
 */
#include "network/helpers/LocationUtil.h"
#include "engine/JsonLimits.h"

#include "engine/Node.h"
#include "engine/ui/Utf8.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "platform/http/CurlHttpClient.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <memory>

namespace rp {

namespace {

std::string FromUtf16(const std::u16string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t cp = s[i];
        // A high surrogate followed by a low one forms one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. An unpaired unit is passed on as it is.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        utf8::Append(out, cp);
    }
    return out;
}

// Copes with a service that varies its types: a string field takes a number as its JSON text, and
// a number field accepts "131" as 131. A missing or null member, or text that is not a number,
// leaves `out` unchanged.
template<class T>
void Read(const nlohmann::json& j, const char* key, T& out)
{
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return;
    if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string())
            out = it->get<std::string>();
        else
            out = it->dump();
    } else if (it->is_number()) {
        out = it->get<T>();
    } else if (it->is_string()) {
        try {
            out = static_cast<T>(std::stol(it->get<std::string>()));
        } catch (const std::exception&) {}
    }
}

} // namespace

// Only a non-object at the top level is refused. An object without "content" still yields a reply,
// whose city is then empty.
std::optional<LocationReply> LocationReply::Parse(const std::string& text)
{
    const auto j = ParseJsonLimited(text).Value;
    if (!j.is_object()) return std::nullopt;
    LocationReply r;
    Read(j, "address", r.address);
    Read(j, "status", r.status);
    if (auto c = j.find("content"); c != j.end() && c->is_object()) {
        Read(*c, "address", r.content.address);
        if (auto d = c->find("address_detail"); d != c->end() && d->is_object()) {
            Read(*d, "city", r.content.address_detail.city);
            Read(*d, "city_code", r.content.address_detail.city_code);
            Read(*d, "district", r.content.address_detail.district);
            Read(*d, "province", r.content.address_detail.province);
            Read(*d, "street", r.content.address_detail.street);
            Read(*d, "street_number", r.content.address_detail.street_number);
        }
        if (auto p = c->find("point"); p != c->end() && p->is_object()) {
            Read(*p, "x", r.content.point.x);
            Read(*p, "y", r.content.point.y);
        }
    }
    return r;
}

std::string ResolveEscapes(const std::string& text)
{
    std::u16string pending; // UTF-16 units of a run of \u escapes, so surrogate pairs join
    std::string out;
    auto flush = [&] {
        out += FromUtf16(pending);
        pending.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) {
            const char e = text[i + 1];
            // Needs four hex digits after the u; a shorter sequence stays in the text as written.
            // Skipping 5 plus the loop's own step passes all six characters.
            if (e == 'u' && i + 5 < text.size() &&
                std::all_of(text.begin() + long(i) + 2, text.begin() + long(i) + 6,
                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
                pending += char16_t(std::stoul(text.substr(i + 2, 4), nullptr, 16));
                i += 5;
                continue;
            }
            // The two strings pair up by position, so a new escape must be added at the same place
            // in both. An unknown one such as \q keeps its backslash.
            const std::string simple = "\"\\/bfnrt";
            const std::string value = "\"\\/\b\f\n\r\t";
            if (auto k = simple.find(e); k != std::string::npos) {
                flush();
                out += value[k];
                ++i;
                continue;
            }
        }
        // Waiting units must be written before any other character, or the output would come out
        // of order.
        flush();
        out += text[i];
    }
    flush();
    return out;
}

LocationUtil* LocationUtil::Of(Services& services)
{
    // The back pointer set here is what lets OnDestroy clear the context's entry, so that a later
    // call creates a new component.
    if (!services.Location) {
        services.Location = Node::Create("LocaltionUtil")->AddComponent<LocationUtil>();
        services.Location->mServices = &services;
    }
    return services.Location;
}

void LocationUtil::OnDestroy()
{
    if (mServices && mServices->Location == this) mServices->Location = nullptr;
}

void LocationUtil::GetLocationData()
{
    StartRoutine(LookUp());
}

Routine LocationUtil::LookUp()
{
    while (IsReachable && !IsReachable()) {
        GameEntry::Log(LogCategory::NORMAL, "正在连接网络");
        co_await SecondsRealtime{1.f};
    }
    if (url.empty()) {
        GameEntry::LogError("LocationUtil: no geolocation service is configured");
        co_return;
    }
    // A client made here is driven by the Poll call in the loop below, while the shared one is not
    // polled by this routine. `own` is declared before `op`, so it outlives the pending operation.
    std::unique_ptr<IHttpClient> own;
    IHttpClient* client = nullptr;
    if (mServices && mServices->Http) {
        client = &mServices->Http->Client();
    } else {
        own = std::make_unique<CurlHttpClient>();
        client = own.get();
    }
    HttpRequest request;
    request.Url = url;
    AsyncOp<HttpResponse> op = client->Send(std::move(request));
    while (!op.IsDone()) {
        if (own) own->Poll();
        co_await NextFrame{};
    }
    const HttpResponse& response = op.Result();
    if (response.HasError) {
        GameEntry::LogError("网络错误！请检查网络");
    } else {
        GameEntry::Log(LogCategory::NORMAL, response.Body);
        // The resolved text is for the log alone. Parsing takes the raw body, because a resolved
        // quote or line break inside a string would no longer be valid JSON.
        GameEntry::Log(LogCategory::NORMAL, ResolveEscapes(response.Body));
        // Lowercased so that "Error" and "ERROR" match too. Any body containing the word is not
        // parsed, and CurrentCity keeps its value.
        std::string lower = response.Body;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        if (lower.find("error") != std::string::npos) {
            GameEntry::Log(LogCategory::NORMAL, "局域网，或者虚假连接网络");
        } else if (auto reply = LocationReply::Parse(response.Body)) {
            const auto& c = reply->content;
            GameEntry::Log(LogCategory::NORMAL, c.address_detail.city + " X:" + c.point.x + " Y:" + c.point.y);
            if (mServices) mServices->CurrentCity = c.address_detail.city;
        } else {
            GameEntry::LogError("LocationUtil: the reply is not a JSON object");
        }
    }
    // Also runs after a failed request or an unusable reply, so a listener cannot take the call as
    // proof of a new city. The return for an empty url skips it.
    if (OnGetLocationDataOKEvent) OnGetLocationDataOKEvent();
}

} // namespace rp
