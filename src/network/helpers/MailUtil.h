#pragma once

#include "framework/Services.h"

#include <future>
#include <memory>
#include <string>

namespace rp {

// Where mail goes: deployment settings, set once at start-up in the services context. The host is a URL such as
// "smtps://mail.example.com:465" or "smtp://mail.example.com:587"; TLS is required either way.
struct MailSettings {
    std::string Host;
    std::string CaFile; // extra CA bundle for a private host; certificates are always verified
    long TimeoutSeconds = 30;
};

// A message that is sent on a worker task.
class MailUtil {
public:
    static void Configure(Services& services, MailSettings settings);
    // Empty settings when none were configured.
    static MailSettings Settings(const Services& services);

    // Takes the context's mail settings as they are now.
    MailUtil(const Services& services, std::string from, std::string to, std::string credential);
    ~MailUtil(); // waits for a send still running
    MailUtil(const MailUtil&) = delete;
    MailUtil& operator=(const MailUtil&) = delete;

    MailUtil& SetMail(std::string title, std::string value);
    // Starts the send and returns at once; the result goes to the log.
    void Send();
    // Blocks until a started send has finished; true when it succeeded.
    bool Wait();

    // The message as it goes on the wire (headers and a base64 body); empty when an address
    // or the subject holds a line break, which would let text into the headers.
    std::string BuildMessage(const std::string& date) const;

    const std::string Address;

private:
    std::shared_ptr<const MailSettings> mSettings;
    std::string mTo;
    std::string mCredential;
    std::string mSubject;
    std::string mBody;
    std::future<bool> mTask;
};

} // namespace rp
