/*
 * Applies process-wide signal, file-mode and descriptor settings, and creates private folders.
 */
#include "server/ProcessSetup.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>

namespace rp::server {

void PrepareServerProcess()
{
    std::signal(SIGPIPE, SIG_IGN);
    ::umask(077);
    // Failures are ignored: the process then keeps the limit it was started with.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

void MakePrivateFolder(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::create_directories(path);
    // Set explicitly, since a folder that already existed keeps its old mode.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace);
}

} // namespace rp::server
