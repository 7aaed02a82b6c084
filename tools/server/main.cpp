#include "platform/program/CommandLine.h"
#include "server/Admin.h"
#include "server/ApiServer.h"
#include "server/CatalogueSeeder.h"
#include "server/Database.h"
#include "server/GameChannel.h"
#include "server/GameConfigFeed.h"
#include "server/ListenSocket.h"
#include "server/ProcessSetup.h"
#include "server/ServerLog.h"
#include "server/ServerOptions.h"
#include "server/Workers.h"

#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>

namespace {

using namespace rp::server;

constexpr int kCannotListen = 3; // the exit code when a port is taken

// A game port of 0 is shown as "off". The closing endl flushes, so the addresses appear at once
// even when output goes to a pipe.
void Announce(const ServerConfig& live, int gamePort)
{
    std::cout << "web API:      " << live.EffectivePublicUrl() << "\n"
              << "assets:       " << live.EffectiveAssetUrl() << "\n"
              << "game channel: " << (gamePort ? live.Host + ":" + std::to_string(gamePort) : "off") << "\n"
              << "data folder:  " << live.DataDir << std::endl;
}

// One server process: the web API and the game channel until a stop signal. A worker gets the
// sockets its supervisor bound; a single process binds its own.
int Serve(const ServerConfig& config, const sigset_t& stopSignals, bool announce,
          const std::function<void()>& ready = {}, int webFd = -1, int gameFd = -1)
{
    ApiServer server(config);
    if (!server.Start(webFd)) {
        std::cerr << "rhythmpad-server: " << server.ListenError() << '\n';
        return kCannotListen;
    }
    std::unique_ptr<GameChannel> channel;
    std::unique_ptr<GameConfigFeed> feed;
    if (config.GamePort != 0) {
        channel = std::make_unique<GameChannel>(config.SocketKey);
        feed = std::make_unique<GameConfigFeed>(server.Db(), *channel);
        feed->Start(); // before the first app connects
        if (gameFd >= 0 ? !channel->Adopt(gameFd) : !channel->Start(config.Host, config.GamePort)) {
            std::cerr << "rhythmpad-server: game channel: " << channel->ListenError() << '\n';
            return kCannotListen;
        }
    }
    if (announce) Announce(server.Config(), channel ? channel->Port() : 0);
    if (ready) ready();
    int received = 0;
    sigwait(&stopSignals, &received);
    ServerLog::Info("stopping");
    if (feed) feed->Stop();
    if (channel) channel->Stop();
    server.Stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    PrepareServerProcess();
    ServerConfig config = ServerConfig::Defaults();
    CLI::App app{"rhythmpad reference server: web API, asset server and game channel"};
    rp::AddVersionFlag(app, "rhythmpad-server");
    bool quiet = false;
    AddServerOptions(app, config, quiet);
    Admin admin(config);
    admin.AddCommands(app);
    if (auto done = rp::ParseCommandLine(app, "rhythmpad-server", argc, argv)) return *done;
    if (admin.Chosen()) return admin.Run();
    ServerLog::SetQuiet(quiet);

    // Blocked before any thread starts, so that only the waits below receive them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    if (config.SmsSender != "log") {
        // Carriers plug in as further senders; the development one writes codes to the log.
        std::cerr << "rhythmpad-server: unknown sms-sender \"" << config.SmsSender
                  << "\" (known: log; see rhythmpad-server --help)\n";
        return rp::kUsageError;
    }
    if (config.SeedDemo && config.ContentDir.empty()) {
        std::cerr << "rhythmpad-server: no content folder beside the program: give it with --content\n";
        return 1;
    }
    if (config.Workers < 1 || config.Workers > 256) {
        std::cerr << "rhythmpad-server: --workers must be between 1 and 256 (see rhythmpad-server --help)\n";
        return rp::kUsageError;
    }

    try {
        // Schema and demo catalogue once, before any worker starts; the storage is closed again so
        // that no connection or thread crosses a fork.
        {
            MakePrivateFolder(config.DataDir);
            auto db = OpenDatabase(config.DatabaseUrl(), 2);
            db->Migrate();
            if (config.SeedDemo) {
                std::string error;
                if (!CatalogueSeeder(*db, config).SeedIfEmpty(error)) {
                    std::cerr << "demo catalogue: " << error << '\n';
                    return 1;
                }
            }
        }
        if (config.Workers == 1) return Serve(config, stopSignals, true);

        // Bound once here and inherited: the port is shared by this supervisor's workers alone, and
        // a worker started in place of one that died takes over the same socket.
        std::string error;
        int webFd = BindPort(config.Host, config.Port, 1024, error);
        int gameFd = webFd >= 0 && config.GamePort != 0 ? BindPort(config.Host, config.GamePort, 64, error) : -1;
        if (webFd < 0 || (config.GamePort != 0 && gameFd < 0)) {
            std::cerr << "rhythmpad-server: " << error << '\n';
            return kCannotListen;
        }
        std::cout.flush();
        return RunWorkers(
            config.Workers,
            [&](const std::function<void()>& ready) {
                return Serve(config, stopSignals, false, ready, ::dup(webFd), gameFd >= 0 ? ::dup(gameFd) : -1);
            },
            stopSignals,
            [&](const std::vector<int>& pids) {
                std::cout << "workers:     ";
                for (int pid : pids) std::cout << ' ' << pid;
                std::cout << "\n";
                Announce(config, config.GamePort != 0 ? config.GamePort : 0);
            });
    } catch (const std::exception& e) {
        std::cerr << "rhythmpad-server: " << e.what() << '\n';
        return 1;
    }
}
