#include "platform/http/CurlHttpClient.h"

#include "platform/storage/AtomicFileWriter.h"
#include "platform/storage/CommitWorker.h"

#include <curl/curl.h>

#include <map>
#include <mutex>
#include <optional>

namespace rp {

namespace {

HttpFailure FailureOf(CURLcode code)
{
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return HttpFailure::TimedOut;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpFailure::TooLarge;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
            return HttpFailure::BadCertificate;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return HttpFailure::Unreachable;
        default:
            return HttpFailure::Other;
    }
}

void GlobalInitOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

struct Transfer {
    CURL* Easy = nullptr;
    curl_slist* Headers = nullptr;
    HttpRequest Request;
    std::string Body;
    // A download saved to a file streams into it; dropping the transfer removes the partial file.
    std::optional<AtomicFileWriter> File;
    std::string FileError;
    uint64_t Received = 0;
    uint64_t MaxBody = 0;
    bool TooLarge = false;
    char Error[CURL_ERROR_SIZE] = {};
    AsyncOp<HttpResponse> Op;
};

namespace {

// Counts what curl hands over, which is after decompression: a small gzip reply that inflates
// past the cap is stopped there.
size_t AppendBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Any other count than n aborts the transfer.
    if (t->Received + n > t->MaxBody) {
        t->TooLarge = true;
        return 0;
    }
    t->Received += n;
    if (!t->File) {
        t->Body.append(data, n);
        return n;
    }
    if (auto written = t->File->Append({data, n}); !written) {
        t->FileError = written.error();
        return 0;
    }
    return n;
}

} // namespace

struct CurlHttpClient::Impl {
    HttpSettings Settings;
    CURLM* Multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> Transfers;
    // Complete downloads being flushed to disk off the frame loop, with the reply each one gets.
    struct Committing {
        AsyncOp<HttpResponse> Op;
        HttpResponse Response;
    };
    std::map<CommitWorker::Ticket, Committing> Commits;
    CommitWorker Committer;

    void DeliverCommits()
    {
        if (Commits.empty()) return;
        for (auto& [ticket, saved] : Committer.Collect()) {
            auto it = Commits.find(ticket);
            if (it == Commits.end()) continue;
            Committing c = std::move(it->second);
            Commits.erase(it);
            if (!saved) {
                c.Response.HasError = true;
                c.Response.SaveFailed = true;
                c.Response.Failure = HttpFailure::SaveFailed;
                c.Response.ErrorText = saved.error();
            }
            c.Op.Complete(std::move(c.Response));
        }
    }

    void Finish(CURL* easy, CURLcode code)
    {
        auto it = Transfers.find(easy);
        if (it == Transfers.end()) return;
        std::unique_ptr<Transfer> t = std::move(it->second);
        Transfers.erase(it);
        curl_multi_remove_handle(Multi, easy);

        HttpResponse response;
        bool committing = false;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.Status);
        if (!t->FileError.empty()) {
            response.HasError = true;
            response.SaveFailed = true;
            response.Failure = HttpFailure::SaveFailed;
            response.ErrorText = t->FileError;
        } else if (t->TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            response.HasError = true;
            response.Failure = HttpFailure::TooLarge;
            response.ErrorText = "reply larger than " + std::to_string(t->MaxBody) + " bytes";
        } else if (code != CURLE_OK) {
            response.HasError = true;
            response.Failure = FailureOf(code);
            response.ErrorText = t->Error[0] ? t->Error : curl_easy_strerror(code);
        } else if (response.Status >= 300 && response.Status < 400) {
            // Only a transfer that follows no redirect ends here.
            response.HasError = true;
            response.Failure = HttpFailure::Status;
            response.ErrorText = "HTTP/1.1 " + std::to_string(response.Status) + ": a redirect, which is not followed";
        } else if (response.Status >= 400) {
            response.HasError = true;
            response.Failure = HttpFailure::Status;
            response.ErrorText = "HTTP/1.1 " + std::to_string(response.Status);
        } else if (t->File) {
            // The reply completes once the file is on disk, in a later Poll.
            const CommitWorker::Ticket ticket = Committer.Submit(std::move(*t->File));
            Commits.emplace(ticket, Committing{t->Op, std::move(response)});
            committing = true;
        } else {
            response.Body = std::move(t->Body);
        }
        // Whatever did not complete leaves no partial file.
        t->File.reset();
        curl_slist_free_all(t->Headers);
        curl_easy_cleanup(easy);
        if (!committing) t->Op.Complete(std::move(response));
    }
};

CurlHttpClient::CurlHttpClient(HttpSettings settings) : mImpl(std::make_unique<Impl>())
{
    GlobalInitOnce();
    mImpl->Settings = std::move(settings);
    mImpl->Multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient()
{
    for (auto& [easy, t] : mImpl->Transfers) {
        curl_multi_remove_handle(mImpl->Multi, easy);
        curl_slist_free_all(t->Headers);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(mImpl->Multi);
}

AsyncOp<HttpResponse> CurlHttpClient::Send(HttpRequest request)
{
    auto t = std::make_unique<Transfer>();
    t->Request = std::move(request);
    AsyncOp<HttpResponse> op = t->Op;
    CURL* easy = curl_easy_init();
    if (!easy) {
        op.Complete(HttpResponse{true, 0, "cannot create an HTTP transfer", {}});
        return op;
    }
    t->Easy = easy;
    const HttpSettings& s = mImpl->Settings;
    t->MaxBody = t->Request.MaxBodyBytes ? t->Request.MaxBodyBytes : s.MaxBodyBytes;
    if (!t->Request.SaveTo.empty()) {
        auto file = AtomicFileWriter::Create(t->Request.SaveTo);
        if (!file) {
            curl_easy_cleanup(easy);
            op.Complete(HttpResponse{true, 0, file.error(), {}, true});
            return op;
        }
        t->File.emplace(std::move(*file));
    }
    curl_easy_setopt(easy, CURLOPT_URL, t->Request.Url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    // A announced length past the cap is refused before the body comes.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->MaxBody));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT,
                     t->Request.TimeoutSeconds ? t->Request.TimeoutSeconds : s.RequestTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->Error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // An error status ends the transfer with the client's own text and no body.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    // Web calls go over http(s) only; assets may also be the cache's own files, read as file://
    // addresses. A redirect never leads to a file or any other scheme (below).
    const bool asset = t->Request.Follow == HttpRequest::Redirects::Assets;
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, asset ? "http,https,file" : "http,https");
    if (asset) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, HttpRequest::kMaxAssetRedirects);
        const bool secure = t->Request.Url.rfind("https://", 0) == 0;
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    } else {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, s.ConnectTimeoutSeconds);
    // "Stalled" means under one byte a second for the whole stall period.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, s.StallTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.CaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, s.CaFile.c_str());
    // Brotli costs about a millisecond a reply on loopback for nothing the app's small replies need.
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate");
    for (const auto& [name, value] : t->Request.Headers)
        t->Headers = curl_slist_append(t->Headers, (name + ": " + value).c_str());
    // curl would otherwise add "Expect: 100-continue" to large bodies and wait for it.
    t->Headers = curl_slist_append(t->Headers, "Expect:");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->Headers);
    if (t->Request.Verb == HttpRequest::Method::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t->Request.Body.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t->Request.Body.size()));
    }
    if (CURLMcode mc = curl_multi_add_handle(mImpl->Multi, easy); mc != CURLM_OK) {
        curl_slist_free_all(t->Headers);
        curl_easy_cleanup(easy);
        op.Complete(HttpResponse{true, 0, curl_multi_strerror(mc), {}});
        return op;
    }
    mImpl->Transfers.emplace(easy, std::move(t));
    return op;
}

void CurlHttpClient::Poll()
{
    mImpl->DeliverCommits();
    if (mImpl->Transfers.empty()) return;
    // Each pass moves a transfer one step (connect, send, read); on loopback the next step is often
    // ready at once, so keep going while a socket is ready instead of leaving it for the next frame.
    // A wait of zero never blocks the frame.
    for (int pass = 0; pass < kPassesPerPoll; ++pass) {
        int running = 0;
        curl_multi_perform(mImpl->Multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(mImpl->Multi, &left)) {
            if (msg->msg == CURLMSG_DONE) mImpl->Finish(msg->easy_handle, msg->data.result);
        }
        if (mImpl->Transfers.empty() || running == 0) break;
        int ready = 0;
        if (curl_multi_wait(mImpl->Multi, nullptr, 0, 0, &ready) != CURLM_OK || ready == 0) break;
    }
    for (auto& [easy, t] : mImpl->Transfers) {
        curl_off_t now = 0, total = -1;
        curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        if (total > 0) t->Op.SetProgress(static_cast<float>(static_cast<double>(now) / static_cast<double>(total)));
    }
}

size_t CurlHttpClient::InFlight() const
{
    return mImpl->Transfers.size() + mImpl->Commits.size();
}

} // namespace rp
