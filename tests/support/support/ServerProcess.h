#pragma once

#include "support/ScratchDir.h"

#include <string>
#include <vector>

#include <sys/types.h>

namespace rp::test {

// The built rhythmpad-server as a child process on 127.0.0.1 with free ports and its own data
// folder, stopped with the object.
class LoopbackServer {
public:
    // `extraArgs` go after the data folder and ports, e.g. {"--no-seed"}.
    explicit LoopbackServer(std::vector<std::string> extraArgs = {});
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // "http://127.0.0.1:PORT"; empty when the server did not start.
    const std::string& Url() const { return mUrl; }
    int Port() const { return mPort; }
    const std::filesystem::path& DataDir() const { return mData.Path(); }
    // What the server printed on stdout and on stderr so far.
    std::string Output() const;
    std::string Errors() const;
    // Sends SIGTERM and waits: its exit code, or -1 when it did not exit by itself.
    int Stop();

private:
    ScratchDir mData{"rp-server"};
    ScratchDir mLogs{"rp-server-logs"};
    pid_t mPid = -1;
    std::string mUrl;
    int mPort = 0;
};

} // namespace rp::test
