/*
 * Appends each code to an outbox file as a "number code" line, and finds a number's latest code by
 * scanning that file from the start.
 */
#include "server/SmsSender.h"

#include "server/ServerLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace rp::server {

bool LogSmsSender::Send(const std::string& mobile, const std::string& code)
{
    std::lock_guard lock(mMutex);
    ServerLog::Info("sms code for " + mobile + ": " + code);
    // The outbox holds live codes: the owner's alone, whatever the umask.
    int fd = ::open(mOutboxPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string line = mobile + ' ' + code + '\n';
    // A partial write counts as failure, and so does a failed close, which can report a late write
    // error.
    bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && written;
}

std::string LogSmsSender::LastCode(const std::string& outboxPath, const std::string& mobile)
{
    std::ifstream in(outboxPath);
    std::string line, last;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string number, code;
        // Later lines replace earlier matches, so the last one in the file wins.
        if (fields >> number >> code && number == mobile) last = code;
    }
    return last;
}

} // namespace rp::server
