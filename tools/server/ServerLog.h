#pragma once

#include <string>

namespace rp::server {

// One line per event on standard error, with a UTC time stamp; never given passwords or picture data.
class ServerLog {
public:
    static void Info(const std::string& line);
    static void Error(const std::string& line);
    static void SetQuiet(bool quiet);
};

} // namespace rp::server
