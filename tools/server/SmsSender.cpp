/*
 * Appends each code to a text file as "number code" and finds the newest one by reading that file
 * from the start. The mutex keeps the lines of concurrent sends apart.
 */
#include "server/SmsSender.h"

#include "server/ServerLog.h"

#include <fstream>
#include <sstream>

namespace rp::server {

bool LogSmsSender::Send(const std::string& mobile, const std::string& code)
{
    std::lock_guard lock(mMutex);
    ServerLog::Info("sms code for " + mobile + ": " + code);
    std::ofstream out(mOutboxPath, std::ios::app);
    if (!out) return false;
    out << mobile << ' ' << code << '\n';
    return static_cast<bool>(out);
}

std::string LogSmsSender::LastCode(const std::string& outboxPath, const std::string& mobile)
{
    std::ifstream in(outboxPath);
    std::string line, last;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, code;
        // Later lines replace earlier matches; an unreadable file or unknown number leaves the
        // result empty.
        if (fields >> number >> code && number == mobile) last = code;
    }
    return last;
}

} // namespace rp::server
