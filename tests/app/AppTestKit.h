#pragma once
// Helpers of the app tests: scratch folders, the reference server on a free loopback port, the
// rhythmpad program run as a child process, and PNG reading.

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace rp::test {

// A fresh folder under the test temp dir, removed by the destructor.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::string& rel) const { return mPath / rel; }
    // Writes a file below the folder and gives its path.
    std::filesystem::path Write(const std::string& rel, const std::string& text) const;

private:
    std::filesystem::path mPath;
};

// rhythmpad-server on 127.0.0.1 with a free port and its own data folder.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    // "http://127.0.0.1:PORT"; empty when the server did not start.
    const std::string& Url() const { return mUrl; }

private:
    ScratchDir mData{"rp-app-server"};
    pid_t mPid = -1;
    std::string mUrl;
};

struct ProgramRun {
    int ExitCode = -1;
    std::string Output;  // stdout and stderr together
};

// Runs the built rhythmpad with the arguments and waits for it.
ProgramRun RunRhythmpad(const std::vector<std::string>& args);

struct Picture {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // ARGB8888, rows top to bottom
    size_t DistinctColours() const;
};

// Decodes a PNG file; an empty picture when it does not decode.
Picture ReadPng(const std::filesystem::path& file);

} // namespace rp::test
