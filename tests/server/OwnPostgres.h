#pragma once

// A PostgreSQL cluster of one test's own, durable as in production (fsync on), which the test may
// kill -9 and start again; the shared test cluster must not be killed.
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rp::server::test {

class OwnPostgres {
public:
    explicit OwnPostgres(const std::filesystem::path& scratch) : mDir(scratch / "pg")
    {
        std::vector<std::filesystem::path> bins;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb")) bins.push_back(entry.path() / "bin");
        if (bins.empty()) return;
        std::sort(bins.begin(), bins.end());
        mBin = bins.back();
        std::filesystem::create_directories(mDir);
        if (::getuid() == 0) {
            // initdb refuses root: the cluster belongs to the postgres user, who must reach its folder.
            passwd* pg = ::getpwnam("postgres");
            if (!pg) return;
            std::filesystem::permissions(scratch, std::filesystem::perms::owner_all |
                                                      std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
            if (::chown(mDir.c_str(), pg->pw_uid, pg->pw_gid) != 0) return;
            mAs = "runuser -u postgres -- ";
        }
        if (Run("initdb -D '" + (mDir / "data").string() + "' -A trust -U rp -E UTF8 --locale=C --no-sync") != 0)
            return;
        mReady = Start();
    }
    ~OwnPostgres()
    {
        if (mReady) Run("pg_ctl -D '" + (mDir / "data").string() + "' -m immediate -s stop");
    }

    bool Ready() const { return mReady; }
    std::string Url() const { return "postgresql://rp@/postgres?host=" + mDir.string() + "&port=5432"; }

    // Starts it again after a kill; a killed cluster's last processes may take a moment to go.
    bool Start()
    {
        for (int i = 0; i < 40; ++i) {
            if (Run("pg_ctl -D '" + (mDir / "data").string() + "' -l '" + (mDir / "log").string() +
                    "' -w -s -o \"-k '" + mDir.string() + "' -p 5432 -c listen_addresses=\" start") == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    // kill -9 of the postmaster and every process it started.
    void Kill()
    {
        std::ifstream pidFile(mDir / "data" / "postmaster.pid");
        pid_t postmaster = 0;
        pidFile >> postmaster;
        if (postmaster <= 0) return;
        std::vector<pid_t> victims{postmaster};
        if (DIR* proc = ::opendir("/proc")) {
            while (dirent* entry = ::readdir(proc)) {
                pid_t pid = std::atoi(entry->d_name);
                if (pid <= 0) continue;
                std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
                std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
                auto close = text.rfind(')'); // the command name may hold spaces
                if (close == std::string::npos) continue;
                std::istringstream rest(text.substr(close + 1));
                std::string state;
                pid_t parent = 0;
                rest >> state >> parent;
                if (parent == postmaster) victims.push_back(pid);
            }
            ::closedir(proc);
        }
        for (pid_t pid : victims) ::kill(pid, SIGKILL);
    }

private:
    int Run(const std::string& command) const
    {
        return std::system((mAs + "'" + (mBin / "").string() + "'" + command + " >/dev/null 2>&1").c_str());
    }

    std::filesystem::path mDir;
    std::filesystem::path mBin;
    std::string mAs;
    bool mReady = false;
};

} // namespace rp::server::test
