/*
 * Writes time-stamped log lines to standard error from any thread, with a switch that silences the
 * informational ones but not errors.
 */
#include "server/ServerLog.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace rp::server {

namespace {

std::mutex gMutex;
std::atomic<bool> gQuiet{false};

void Write(const char* level, const std::string& line)
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    // The stamp is formatted before the lock, so threads queue only for the output; lines may land
    // slightly out of stamp order.
    std::lock_guard lock(gMutex);
    std::fprintf(stderr, "%s %s %s\n", stamp, level, line.c_str());
}

} // namespace

void ServerLog::Info(const std::string& line)
{
    if (!gQuiet) Write("info", line);
}

void ServerLog::Error(const std::string& line)
{
    Write("error", line);
}
void ServerLog::SetQuiet(bool quiet)
{
    gQuiet = quiet;
}

} // namespace rp::server
