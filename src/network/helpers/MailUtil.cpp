/*
 * Sends a plain text mail over SMTP without holding up the caller. The message is built on the
 * calling thread from the addresses, subject and body, then passed by value with the settings to a
 * worker task that runs the libcurl transfer. One object has at most one send in flight, and its
 * future carries the result to Wait.
 */
#include "network/helpers/MailUtil.h"

#include "codec/Base64.h"
#include "engine/Log.h"

#include <curl/curl.h>

#include <chrono>
#include <cstring>
#include <ctime>

namespace rp {

namespace {

// NUL counts as a break too, since text could otherwise be cut short where it is handled as a C
// string.
bool HasLineBreak(const std::string& s)
{
    return s.find_first_of("\r\n", 0) != std::string::npos || s.find('\0') != std::string::npos;
}

// The result must fit in 64 bytes with its terminator; strftime leaves the buffer unspecified when
// it does not.
std::string NowText(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &local);
    return buf;
}

struct Upload {
    std::string Data;
    size_t Offset = 0;
};

// libcurl calls this until it returns 0. With a 65536-byte buffer, a 100000-byte message goes out
// as 65536, then 34464, then 0 to end it.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const size_t n = std::min(size * count, up->Data.size() - up->Offset);
    std::memcpy(buffer, up->Data.data() + up->Offset, n);
    up->Offset += n;
    return n;
}

// The sending step; runs on the worker task.
bool Transmit(MailSettings settings, std::string from, std::string to, std::string credential, std::string message)
{
    if (settings.Host.empty()) {
        Log::Error("mail not sent: no mail host is configured");
        return false;
    }
    // A built message has headers at least, so empty can only mean that BuildMessage refused its
    // input.
    if (message.empty()) {
        Log::Error("mail not sent: an address or the subject holds a line break");
        return false;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        Log::Error("mail not sent: cannot create an SMTP transfer");
        return false;
    }
    // libcurl copies the option strings but not `upload`, `error` or `rcpt`, so these must stay
    // alive until the transfer is over.
    Upload upload{std::move(message), 0};
    char error[CURL_ERROR_SIZE] = {};
    curl_slist* rcpt = curl_slist_append(nullptr, ("<" + to + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_URL, settings.Host.c_str());
    // A Host with any other scheme makes the transfer fail.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Credentials never cross the wire in clear: without TLS the transfer fails.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.CaFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, settings.CaFile.c_str());
    curl_easy_setopt(curl, CURLOPT_USERNAME, from.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, credential.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + from + ">").c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // For SMTP, this is what makes libcurl send a message.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    // Keeps libcurl from using signals for timeouts, which would be unsound on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings.TimeoutSeconds);
    // This limit covers the whole transfer, connecting included: the default of 30 allows 30
    // seconds to connect and 60 in total.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, settings.TimeoutSeconds * 2);
    const CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) {
        Log::Error(std::string(error[0] ? error : curl_easy_strerror(rc)));
        return false;
    }
    Log::Info("邮件发送成功:" + NowText("%Y/%m/%d %H:%M:%S"));
    return true;
}

} // namespace

void MailUtil::Configure(Services& services, MailSettings settings)
{
    // Replaces the shared object instead of changing it, so existing MailUtil objects keep the
    // settings they were built with.
    services.Mail = std::make_shared<const MailSettings>(std::move(settings));
}

MailSettings MailUtil::Settings(const Services& services)
{
    return services.Mail ? *services.Mail : MailSettings{};
}

MailUtil::MailUtil(const Services& services, std::string from, std::string to, std::string credential)
    : Address(std::move(from)), mSettings(services.Mail), mTo(std::move(to)), mCredential(std::move(credential))
{}

MailUtil::~MailUtil()
{
    Wait();
}

MailUtil& MailUtil::SetMail(std::string title, std::string value)
{
    // A send already running works on its own copies and is not affected.
    mSubject = std::move(title);
    mBody = std::move(value);
    return *this;
}

std::string MailUtil::BuildMessage(const std::string& date) const
{
    if (HasLineBreak(Address) || HasLineBreak(mTo) || HasLineBreak(mSubject)) return {};
    std::string body = Base64Encode(mBody), wrapped;
    // MIME limits encoded lines to 76 characters: a 100-byte body gives 136 characters, sent as
    // lines of 76 and 60. Because of the encoding, the body may hold line breaks, which the header
    // fields may not.
    for (size_t i = 0; i < body.size(); i += 76) wrapped += body.substr(i, 76) + "\r\n";
    return "Date: " + date + "\r\n" + "From: <" + Address + ">\r\n" + "To: <" + mTo + ">\r\n" + "Subject: =?UTF-8?B?" +
           Base64Encode(mSubject) + "?=\r\n" + "MIME-Version: 1.0\r\n" + "Content-Type: text/plain; charset=UTF-8\r\n" +
           "Content-Transfer-Encoding: base64\r\n" + "\r\n" + wrapped;
}

void MailUtil::Send()
{
    // A second send first blocks until the earlier one ends, and that result is dropped.
    Wait();
    std::string message = BuildMessage(NowText("%a, %d %b %Y %H:%M:%S %z"));
    mTask = std::async(std::launch::async, &Transmit, mSettings ? *mSettings : MailSettings{}, Address, mTo,
                       mCredential, std::move(message));
}

bool MailUtil::Wait()
{
    // get() empties the future, so the result can be read once; a further call returns false even
    // after a success.
    return mTask.valid() ? mTask.get() : false;
}

} // namespace rp
