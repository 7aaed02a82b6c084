/*
 * Sends one web call through the app's own HTTP component and prints the request and the reply.
 * RunApiCall finds the record type by name and goes through Run to RunPaired, which fills the
 * record before it builds an ApiHub, so a bad field ends the call with nothing sent. The hub
 * installs process-wide platform and GameEntry state, then steps frames until the callback stores
 * a reply or the time is up. The reply is read in two stages, first the RetValue envelope and then
 * the record's Reply type, which Value turns into JSON. Values under the key Pwd are masked in the
 * printed query, form body and reply record.
 */
#include "tool/ApiCommand.h"

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "network/FieldDictionary.h"
#include "network/HttpComponent.h"
#include "network/protos/ProtoCatalog.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"
#include "platform/Platform.h"
#include "platform/http/CurlHttpClient.h"
#include "platform/system/LinuxSystem.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <optional>
#include <thread>
#include <type_traits>

namespace rp {

namespace {

using Json = nlohmann::ordered_json;

// These traits let Value pick its branch at compile time. The primary template answers false and
// the partial specialisation answers true for the one wrapper it matches.
template<class T>
struct IsOptional : std::false_type {};
template<class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template<class T>
struct IsVector : std::false_type {};
template<class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Converts a value by its type, recursing into wrappers and nested records. An empty optional
// becomes null, a vector {1, 2} becomes [1,2], and a type that is none of the listed kinds must
// offer a static Fields visitor or the template does not compile.
template<class T>
Json Value(const T& v)
{
    if constexpr (IsOptional<T>::value) {
        return v ? Value(*v) : Json(nullptr);
    } else if constexpr (IsVector<T>::value) {
        Json a = Json::array();
        for (const auto& e : v) a.push_back(Value(e));
        return a;
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return Json(v);
    } else {
        Json j = Json::object();
        // The JSON type is ordered, so members appear in the order Fields visits them.
        T::Fields(v, [&](const char* name, const auto& field) { j[name] = Value(field); });
        return j;
    }
}

// A reply record with its own member names, in declaration order.
template<class R>
Json ToJson(const R& r)
{
    Json j = Json::object();
    reply::EachMember(r, [&](const char* name, const auto& member) { j[name] = Value(member); });
    return j;
}

// Sets one field from its text; false when the text does not fit the field's type.
template<class T>
bool SetFromText(T& field, const std::string& text)
{
    // Any text fits here, and "Name=" yields a present but empty string, which differs from a
    // field that was not given and stays nullopt.
    if constexpr (std::is_same_v<T, std::optional<std::string>>) {
        field = text;
        // This branch must come before the integral one, since bool also counts as an integral
        // type and std::from_chars does not parse it.
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (text != "0" && text != "1" && text != "true" && text != "false") return false;
        field = text == "1" || text == "true";
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            // std::stod stops at the first character it cannot use, so "1.5x" parses as 1.5 with
            // used == 3 and is refused by the length check below. Empty or out-of-range text
            // throws and ends in the catch.
            field = static_cast<T>(std::stod(text, &used));
            return used == text.size();
        } catch (const std::exception&) {
            return false;
        }
    } else {
        static_assert(std::is_integral_v<T>);
        T value{};
        // from_chars takes neither leading blanks nor a plus sign, and reports a value too large
        // for T through ec. The end pointer must reach the end of the text, so "12a" fails; the
        // field is assigned after both checks and keeps its old value on failure.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return false;
        field = value;
        return true;
    }
}

// The transport of the pipeline, keeping the requests it was given so they can be shown.
class RecordingClient final : public IHttpClient {
public:
    explicit RecordingClient(std::unique_ptr<IHttpClient> inner) : mInner(std::move(inner)) {}
    AsyncOp<HttpResponse> Send(HttpRequest request) override
    {
        // The copy has to be taken before the next line moves the request away.
        Sent.push_back(request);
        return mInner->Send(std::move(request));
    }
    void Poll() override { mInner->Poll(); }
    size_t InFlight() const override { return mInner->InFlight(); }
    std::vector<HttpRequest> Sent;

private:
    std::unique_ptr<IHttpClient> mInner;
};

// The comparison is exact and case-sensitive, and the JSON and form masking both rely on it.
bool IsPasswordKey(const std::string& key)
{
    return key == "Pwd";
}

// Walks objects and arrays in place. A matching value is replaced whole, whatever its type, by a
// fixed-length mask that does not show the original length; null stays null, so an absent value
// still reads as absent.
void MaskJson(Json& j)
{
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (IsPasswordKey(it.key()) && !it.value().is_null())
                it.value() = "******";
            else
                MaskJson(it.value());
        }
    } else if (j.is_array()) {
        for (auto& e : j) MaskJson(e);
    }
}

// A form body with every password value masked.
std::string MaskForm(const std::string& body)
{
    std::string out;
    size_t start = 0;
    // The bound is <= so that an empty last pair is still visited and a trailing '&' survives. For
    // "a=1&Pwd=x" the first round copies "a=1" and sets start to 4, the second writes "Pwd=******"
    // and sets start to 10, past the size of 9, which ends the loop.
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && IsPasswordKey(pair.substr(0, eq))) pair = pair.substr(0, eq + 1) + "******";
        // The start > 0 test keeps a leading '&': after an empty first pair out is still empty,
        // yet a separator was read.
        if (!out.empty() || start > 0) out += '&';
        out += pair;
        start = end + 1;
    }
    return out;
}

// A query with every password value masked.
std::string MaskUrl(const std::string& url)
{
    const size_t q = url.find('?');
    // Without a '?' there is no query and the address is returned unchanged.
    return q == std::string::npos ? url : url.substr(0, q + 1) + MaskForm(url.substr(q + 1));
}

// Prints the verb and address, then the headers, then for a POST a blank line and the form body.
// The closing blank line separates several recorded requests.
void PrintRequest(const HttpRequest& request, std::ostream& out)
{
    out << (request.Verb == HttpRequest::Method::Post ? "POST " : "GET ") << MaskUrl(request.Url) << '\n';
    for (const auto& [name, value] : request.Headers) out << name << ": " << value << '\n';
    if (request.Verb == HttpRequest::Method::Post) out << '\n' << MaskForm(request.Body) << '\n';
    out << '\n';
}

// The headless hub the call runs in: the pool and the HTTP queue, nothing else.
class ApiHub {
public:
    explicit ApiHub(const std::string& server)
    {
        // Platform and GameEntry state is global, so what an earlier run left is cleared before
        // anything is installed.
        GameEntry::ResetForTests();
        PlatformServices services;
        services.System = std::make_unique<LinuxSystem>();
        Platform::Install(std::move(services));
        GameEntry::BindProperty(GameEntry::Pool);
        GameEntry::BindProperty(GameEntry::Http);
        mHost = std::make_unique<HeadlessHost>();
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        Node::Create("Pool", entry)->AddComponent<PoolComponent>();
        Http = Node::Create("Http", entry)->AddComponent<HttpComponent>();
        Http->WebAccountUrl = server;
        auto client = std::make_unique<RecordingClient>(std::make_unique<CurlHttpClient>(HttpSettings{}));
        // The raw pointer is taken before ownership moves into the component; afterwards it is a
        // borrowed view through which the recorded requests are read.
        Client = client.get();
        Http->SetClient(std::move(client));
        mHost->Step(1.f / 60.f);
    }
    ~ApiHub()
    {
        // The host goes first, while the platform services and GameEntry state installed by the
        // constructor are still in place. An empty set of services then replaces the installed
        // ones.
        mHost.reset();
        GameEntry::ResetForTests();
        Platform::Install({});
    }
    // Steps frames, with real time passing for the transfer, until `done` or the time is up.
    bool StepUntil(const std::function<bool()>& done, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        // The condition is tested before the deadline, so a reply that has already arrived counts
        // even with no time left. The limit is measured in real time: each step advances the host
        // by 1/60 s but may take little more than the 1 ms sleep, so frame time can run ahead of
        // the clock.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            mHost->Step(1.f / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    HttpComponent* Http = nullptr;
    RecordingClient* Client = nullptr;

private:
    std::unique_ptr<HeadlessHost> mHost;
};

// Fills a P from the options, sends it, waits and prints the outcome. The result is the exit code
// described at RunApiCall.
template<class P>
int RunPaired(const ApiCallOptions& options, std::ostream& out, std::ostream& err)
{
    P record;
    // Applied only to records that have a UserId member, and before the fields are read, so an
    // explicit UserId field overrides it.
    if constexpr (requires { record.UserId; }) record.UserId = static_cast<decltype(record.UserId)>(options.UserId);
    for (const std::string& field : options.Fields) {
        // The split is at the first '=', so a value may itself contain one: "Name=a=b" gives the
        // name "Name" and the text "a=b". An empty name is refused.
        const size_t eq = field.find('=');
        if (eq == std::string::npos || eq == 0) {
            err << "a field is Name=value: " << field << '\n';
            return 1;
        }
        const std::string name = field.substr(0, eq), text = field.substr(eq + 1);
        bool found = false, fits = true;
        std::string known;
        // One pass both sets the matching member and collects the member names for the error
        // message. If a field is given twice, the later one wins.
        P::Fields(record, [&](const char* wire, auto& member) {
            known += std::string(known.empty() ? "" : ", ") + wire;
            if (name == wire) {
                found = true;
                fits = SetFromText(member, text);
            }
        });
        if (!found) {
            err << options.Call << " has no field " << name << " (fields: " << (known.empty() ? "none" : known)
                << ")\n";
            return 1;
        }
        if (!fits) {
            err << "field " << name << " cannot be " << text << '\n';
            return 1;
        }
    }

    ApiHub hub(options.Server);
    std::optional<HttpCallBackArgs> reply;
    // The callback receives a reference, so the arguments are copied into reply, whose presence is
    // also the signal that ends the wait.
    record.Send([&](HttpCallBackArgs& args) { reply = args; });
    const bool finished = hub.StepUntil([&] { return reply.has_value(); }, options.TimeoutSeconds);
    // Printed before the outcome is examined, so a timeout or transport error still shows what was
    // sent.
    for (const HttpRequest& request : hub.Client->Sent) PrintRequest(request, out);
    if (!finished) {
        err << "no reply from " << options.Server << " in " << options.TimeoutSeconds << " s\n";
        return 1;
    }
    if (reply->HasError) {
        err << "transport error: " << reply->Value << '\n';
        return 1;
    }
    try {
        // The envelope carries its own error flag; its Value is the text that the record's reader
        // parses below.
        const RetValue envelope = RetValue::GetEntity(reply->Value);
        if (envelope.HasError) {
            out << Json{{"HasError", true}, {"ErrorCode", envelope.ErrorCode}}.dump(2) << '\n';
            err << "the server answered with error code " << envelope.ErrorCode << '\n';
            return 2;
        }
        using R = typename P::Reply;
        std::optional<Json> json;
        // The record is converted inside the callback. The optional stays empty if the reader
        // never calls back, which tells that case apart from a record without members.
        R::GetEntity(envelope.Value, [&](const R& r) { json = ToJson(r); });
        if (!json) {
            err << "the reply reader gave no record\n";
            return 2;
        }
        MaskJson(*json);
        out << json->dump(2) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "unreadable reply: " << e.what() << "\n" << MaskPasswordsInJson(reply->Value) << '\n';
        return 2;
    }
}

// The constexpr branch keeps RunPaired from being instantiated for a record without a Reply type,
// where it could not compile.
template<class P>
int Run(const ApiCallOptions& options, std::ostream& out, std::ostream& err)
{
    if constexpr (!PairedWithReply<P>) {
        err << options.Call << " names no reply record (using Reply = …)\n";
        return 1;
    } else {
        return RunPaired<P>(options, out, err);
    }
}

} // namespace

std::vector<std::string> ApiCallNames()
{
    std::vector<std::string> names;
    ForEachProto([&]<class P>(const char* name) { names.emplace_back(name); });
    return names;
}

int RunApiCall(const ApiCallOptions& options, std::ostream& out, std::ostream& err)
{
    // Set by the first match. The visitor is still called for later records, and the !code test
    // keeps a second match from sending another call.
    std::optional<int> code;
    ForEachProto([&]<class P>(const char* name) {
        // "Init" and "InitProto" name the same call.
        if (!code && (options.Call == name || options.Call + "Proto" == name)) code = Run<P>(options, out, err);
    });
    if (!code) {
        err << "unknown call " << options.Call << "; calls:";
        for (const auto& n : ApiCallNames()) err << ' ' << n;
        err << '\n';
        return 1;
    }
    return *code;
}

void RegisterApiCommands(CLI::App& app)
{
    // CLI11 writes into these fields during parsing, after this function has returned. The
    // callback's copy of the shared pointer keeps them alive until then.
    auto options = std::make_shared<ApiCallOptions>();
    CLI::App* api = app.add_subcommand("api", "send one web API call and print the request and the reply record");
    api->add_option("call", options->Call, "the call's record name, e.g. AccountLogonProto or AccountLogon")
        ->required();
    api->add_option("fields", options->Fields, "Field=value with the record's field names");
    api->add_option("--server", options->Server, "web API base address")->capture_default_str();
    api->add_option("--user-id", options->UserId, "user id for calls that carry one");
    api->add_option("--timeout", options->TimeoutSeconds, "seconds to wait for the reply")->capture_default_str();
    api->callback([options] {
        const int code = RunApiCall(*options, std::cout, std::cerr);
        // The exception carries the code out of CLI11's parsing; a zero result returns normally.
        if (code != 0) throw CLI::RuntimeError(code);
    });
}

} // namespace rp
