/*
 * Gives the app tests their surroundings: scratch directories, the reference server as a child
 * process, runs of the built program and PNG files as plain pixels. The server writes its output
 * to a log in its scratch directory, and the constructor polls that log for the address that tests
 * put in their configs. A server that does not come up and a picture that cannot be read are not
 * thrown as errors but show as an empty address or no pixels, so callers must check.
 */
#include "AppTestKit.h"

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <iterator>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <unordered_set>

#include <sys/wait.h>
#include <unistd.h>

namespace rp::test {

// The process id keeps parallel test programs apart and the counter keeps directories within one
// program apart, as in name-4711-2.
ScratchDir::ScratchDir(const std::string& name)
{
    static int counter = 0;
    mPath = std::filesystem::path(::testing::TempDir()) /
            (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
}

ScratchDir::~ScratchDir()
{
    // The error code overload does not throw on a failed removal; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::filesystem::path ScratchDir::Write(const std::string& rel, const std::string& text) const
{
    const auto file = mPath / rel;
    std::filesystem::create_directories(file.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

LoopbackServer::LoopbackServer()
{
    const std::string program = std::string(RP_BIN_DIR) + "/tools/server/rhythmpad-server";
    const std::string data = mData.Path().string();
    const std::string log = (mData.Path() / "server.out").string();
    mPid = ::fork();
    // The child never leaves this block: it becomes the server or ends by _exit, which skips the
    // exit handlers and buffered output copied from the parent.
    if (mPid == 0) {
        if (FILE* out = std::freopen(log.c_str(), "w", stdout); !out)
            ::_exit(126);
        std::freopen(log.c_str(), "a", stderr);
        ::execl(program.c_str(), program.c_str(), "--data", data.c_str(), "--host", "127.0.0.1", "--port", "0",
                "--game-port", "0", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The server writes its address once it listens.
    const std::regex address(R"(web API:\s+(http://127\.0\.0\.1:\d+))");
    // 300 tries, 50 ms apart, give the server about 15 seconds. A failed fork leaves -1 and skips
    // the loop.
    for (int i = 0; i < 300 && mPid > 0; ++i) {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::smatch m;
        if (std::regex_search(text, m, address)) {
            mUrl = m[1];
            return;
        }
        // This also reaps a server that ended early; -1 then keeps the destructor from signalling
        // a process id that may have been reused.
        if (::waitpid(mPid, nullptr, WNOHANG) == mPid) {
            mPid = -1;
            return;
        }
        ::usleep(50 * 1000);
    }
}

LoopbackServer::~LoopbackServer()
{
    // Also stops a server that never gave its address. Waiting for its end leaves no zombie.
    if (mPid > 0) {
        ::kill(mPid, SIGTERM);
        int status = 0;
        ::waitpid(mPid, &status, 0);
    }
}

ProgramRun RunRhythmpad(const std::vector<std::string>& args)
{
    // Single quotes keep the shell from splitting or expanding an argument, so an argument must
    // not contain one itself.
    std::string command = "'" + std::string(RP_BIN_DIR) + "/src/app/rhythmpad'";
    for (const auto& a : args)
        command += " '" + a + "'";
    command += " 2>&1";
    ProgramRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    // Reads to the end before pclose, so the program cannot block on a full pipe.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Output.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

size_t Picture::DistinctColours() const
{
    return std::unordered_set<uint32_t>(Pixels.begin(), Pixels.end()).size();
}

Picture ReadPng(const std::filesystem::path& file)
{
    Picture picture;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded)
        return picture;
    // One format for all files, so a pixel reads as 0xAARRGGBB however the PNG stored it.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb)
        return picture;
    picture.Width = argb->w;
    picture.Height = argb->h;
    picture.Pixels.resize(static_cast<size_t>(argb->w) * static_cast<size_t>(argb->h));
    // Copied row by row, because a surface's pitch may be larger than width * 4.
    for (int y = 0; y < argb->h; ++y)
        std::memcpy(&picture.Pixels[static_cast<size_t>(y) * static_cast<size_t>(argb->w)],
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * static_cast<size_t>(argb->pitch),
                    static_cast<size_t>(argb->w) * 4);
    SDL_FreeSurface(argb);
    return picture;
}

} // namespace rp::test
