/*
 * Finds out in a throwaway child process whether GL renders in hardware or software.
 * ProbeGlInChild spawns the program with the probe argument; that program has to call RunGlProbe
 * and exit with its result, since the exit code is all that is passed back. A failed spawn, a
 * timeout or a missing context ends as Unknown.
 */
#include "engine/render/GlProbe.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

// Handed to the child so that it sees the same display and driver settings as this process.
extern char** environ;

namespace rp {

namespace {

constexpr int kExitHardware = 0;
constexpr int kExitSoftware = 10;
constexpr int kExitUnknown = 11;
// A GL driver starts in well under a second; a hung one does not hold the start up for long.
constexpr auto kProbeTimeout = std::chrono::seconds(3);

} // namespace

bool IsSoftwareGlRenderer(const char* name)
{
    if (!name) return false;
    // Matched as a substring, because a driver may add details such as its LLVM build after the
    // name.
    for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"})
        if (std::strstr(name, soft)) return true;
    return false;
}

int RunGlProbe()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return kExitUnknown;
    int rc = kExitUnknown;
    SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context) {
        using GetString = const unsigned char* (*)(unsigned);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        constexpr unsigned kGlRenderer = 0x1F01;
        const auto* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
        // A null name keeps rc at kExitUnknown; IsSoftwareGlRenderer would answer false for it,
        // which would read as hardware.
        if (name) rc = IsSoftwareGlRenderer(name) ? kExitSoftware : kExitHardware;
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return rc;
}

GlKind ProbeGlInChild(const std::filesystem::path& program)
{
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(kGlProbeArgument), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's own messages (a driver's warnings) are not the app's.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return GlKind::Unknown;
    const auto deadline = std::chrono::steady_clock::now() + kProbeTimeout;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) return GlKind::Unknown;
        if (std::chrono::steady_clock::now() > deadline) {
            // SIGKILL cannot be caught or ignored, and the blocking waitpid after it reaps the
            // child so no zombie stays behind.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return GlKind::Unknown;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child ended by a signal, such as a crash in the driver, has no exit code to read.
    if (!WIFEXITED(status)) return GlKind::Unknown;
    switch (WEXITSTATUS(status)) {
        case kExitHardware:
            return GlKind::Hardware;
        case kExitSoftware:
            return GlKind::Software;
        default:
            return GlKind::Unknown;
    }
}

} // namespace rp
