#pragma once

#include <mutex>
#include <string>

namespace rp::server {

// Delivers a verification code to a mobile number; the carrier behind it is a deployment choice.
class SmsSender {
public:
    virtual ~SmsSender() = default;
    virtual bool Send(const std::string& mobile, const std::string& code) = 0;
};

// Development sender: the code goes to the server log and to an outbox file the admin command reads.
class LogSmsSender : public SmsSender {
public:
    explicit LogSmsSender(std::string outboxPath) : mOutboxPath(std::move(outboxPath)) {}
    bool Send(const std::string& mobile, const std::string& code) override;

    // The newest code sent to the number, or empty.
    static std::string LastCode(const std::string& outboxPath, const std::string& mobile);

private:
    std::string mOutboxPath;
    std::mutex mMutex;
};

} // namespace rp::server
