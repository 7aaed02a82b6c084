#include "server/Admin.h"
#include "server/ApiServer.h"
#include "server/CatalogueSeeder.h"
#include "server/Database.h"
#include "server/GameChannel.h"
#include "server/GameConfigFeed.h"
#include "server/ServerLog.h"
#include "server/Workers.h"

#include <CLI/CLI.hpp>

#include <pthread.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>

namespace {

using namespace rp::server;

void Announce(const ServerConfig& live, int gamePort)
{
    std::cout << "web API:      " << live.EffectivePublicUrl() << "\n"
              << "assets:       " << live.EffectiveAssetUrl() << "\n"
              << "game channel: " << (gamePort ? live.Host + ":" + std::to_string(gamePort) : "off") << "\n"
              << "data folder:  " << live.DataDir << std::endl;
}

// One server process: the web API and the game channel until a stop signal.
int Serve(const ServerConfig& config, const sigset_t& stopSignals, bool announce,
          const std::function<void()>& ready = {})
{
    ApiServer server(config);
    if (!server.Start()) {
        std::cerr << "cannot listen on " << config.Host << ":" << config.Port << '\n';
        return 1;
    }
    std::unique_ptr<GameChannel> channel;
    std::unique_ptr<GameConfigFeed> feed;
    if (config.GamePort != 0) {
        channel = std::make_unique<GameChannel>(config.SocketKey);
        feed = std::make_unique<GameConfigFeed>(server.Db(), *channel);
        feed->Start(); // before the first app connects
        if (!channel->Start(config.Host, config.GamePort)) {
            std::cerr << "cannot listen for the game channel on port " << config.GamePort << '\n';
            return 1;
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
    ServerConfig config;
    config.DataDir = ServerConfig::DefaultDataDir();
    config.ContentDir = RP_SERVER_CONTENT_DIR;
    config.VideoFile = RP_SERVER_VIDEO_FILE;

    // The config file is read before the flags so that flags win.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--config") {
            std::string error;
            if (!config.LoadFile(argv[i + 1], error)) {
                std::cerr << error << '\n';
                return 2;
            }
        }
    }

    CLI::App app{"rhythmpad reference server: web API, asset server and game channel"};
    std::string configFile;
    app.add_option("--config", configFile, "JSON config file (keys as the long flags)");
    app.add_option("--data", config.DataDir, "data folder: database, assets, SMS outbox");
    app.add_option("--database", config.Database,
                   "postgresql://user@host/name to keep everything in PostgreSQL (default: SQLite in the data folder)");
    app.add_option("--db-connections", config.DbConnections, "PostgreSQL connections per process");
    app.add_option("--workers", config.Workers, "server processes sharing the port");
    app.add_option("--content", config.ContentDir, "seed content folder");
    app.add_option("--host", config.Host, "address to listen on");
    app.add_option("--port", config.Port, "web API port (0 picks a free one)");
    app.add_option("--game-port", config.GamePort, "game channel port (0 turns it off)");
    app.add_option("--asset-url", config.AssetUrl, "asset address announced to the app (ends in /)");
    app.add_option("--public-url", config.PublicUrl, "base address of the pages");
    app.add_option("--video-url", config.VideoUrl, "tutorial video address");
    app.add_option("--video-file", config.VideoFile, "video served as assets/video/tutorial.mp4 (\"\" for none)");
    app.add_option("--inner-version", config.InnerVersion, "newest app build");
    app.add_option("--sms-interval", config.SmsIntervalSeconds,
                   "least seconds between two SMS codes of a number or a device")
        ->check(CLI::Range(0, 86400));
    app.add_flag("--platform-logon,!--no-platform-logon", config.PlatformLogon,
                 "allow log-on by a platform account id alone");
    app.add_flag("--seed,!--no-seed", config.SeedDemo, "import the demo catalogue into an empty database");
    app.add_option("--threads", config.Threads, "requests handled at once");
    bool quiet = false;
    app.add_flag("--quiet", quiet, "log errors only, not every request");
    Admin admin(config);
    admin.AddCommands(app);
    CLI11_PARSE(app, argc, argv);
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
        std::cerr << "unknown sms-sender \"" << config.SmsSender << "\" (known: log)\n";
        return 2;
    }
    if (config.Workers < 1 || config.Workers > 256) {
        std::cerr << "--workers must be between 1 and 256\n";
        return 2;
    }

    try {
        // Schema and demo catalogue once, before any worker starts; the storage is closed again so
        // that no connection or thread crosses a fork.
        {
            std::filesystem::create_directories(config.DataDir);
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

        PortReservation web, game;
        if (!web.Reserve(config.Host, config.Port) ||
            (config.GamePort != 0 && !game.Reserve(config.Host, config.GamePort))) {
            std::cerr << "cannot listen on " << config.Host << ":" << config.Port << '\n';
            return 1;
        }
        std::cout.flush();
        return RunWorkers(
            config.Workers,
            [&](const std::function<void()>& ready) { return Serve(config, stopSignals, false, ready); }, stopSignals,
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
