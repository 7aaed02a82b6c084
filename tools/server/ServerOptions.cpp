/*
 * Connects the server's settings to CLI11, so one table of flags serves both the command line and
 * the settings file. The first function registers each flag against a field and installs the file
 * reader; the reader runs later, during parsing, and turns the file into name and text pairs.
 * CLI11 then converts these texts as it does command-line values, so both sources get the same
 * type and range checks.
 */
#include "server/ServerOptions.h"

#include <nlohmann/json.hpp>

#include <iterator>
#include <sstream>

namespace rp::server {

// Options are bound by reference: the config and the quiet switch must outlive the parse, and a
// field that no flag or file names keeps the value it had on entry.
void AddServerOptions(CLI::App& app, ServerConfig& config, bool& quiet)
{
    app.config_formatter(std::make_shared<ServerConfigFile>());
    app.allow_config_extras(CLI::config_extras_mode::error); // a misspelt name is an error, not a silent default
    app.set_config("--config", "", "settings file: \"name = value\" lines named as the long flags (or JSON)");
    // The database and asset paths are computed from this folder at each call, so changing it
    // moves them too.
    app.add_option("--data", config.DataDir, "data folder: database, assets, SMS outbox");
    app.add_option("--database", config.Database,
                   "postgresql://user@host/name to keep everything in PostgreSQL (default: SQLite in the data folder)");
    // Has no effect with SQLite. With PostgreSQL, a value below 1 still gives a pool of one
    // connection.
    app.add_option("--db-connections", config.DbConnections, "PostgreSQL connections per process");
    app.add_option("--workers", config.Workers, "server processes sharing the port");
    app.add_option("--content", config.ContentDir, "seed content folder (default: the installed one)");
    app.add_option("--host", config.Host, "address to listen on");
    app.add_option("--port", config.Port, "web API port (0 picks a free one)");
    app.add_option("--game-port", config.GamePort, "game channel port (0 turns it off)");
    app.add_option("--asset-url", config.AssetUrl, "asset address announced to the app (ends in /)");
    // Given alone, this also moves the assets, because an empty asset address is built from it.
    app.add_option("--public-url", config.PublicUrl, "base address of the pages");
    app.add_option("--video-url", config.VideoUrl, "tutorial video address");
    app.add_option("--video-file", config.VideoFile, "video served as assets/video/tutorial.mp4 (\"\" for none)");
    app.add_option("--score-key", config.ScoreKey, "score cipher key, the same as the app's");
    app.add_option("--socket-key", config.SocketKey, "game channel key, the same as the app's");
    app.add_option("--inner-version", config.InnerVersion, "newest app build");
    app.add_option("--sms-sender", config.SmsSender, "how SMS codes are sent (log: into the data folder's outbox)");
    app.add_option("--sms-interval", config.SmsIntervalSeconds,
                   "least seconds between two SMS codes of a number or a device")
        ->check(CLI::Range(0, 86400));
    // In CLI11's flag syntax a name after "!" is the negated form, which stores false in the same
    // field.
    app.add_flag("--platform-logon,!--no-platform-logon", config.PlatformLogon,
                 "allow log-on by a platform account id alone");
    // "seed-demo" is the name earlier settings files used.
    app.add_flag("--seed,--seed-demo,!--no-seed", config.SeedDemo, "import the demo catalogue into an empty database");
    app.add_flag("--render-audio,!--no-render-audio", config.RenderSongAudio,
                 "render the demo songs' audio while importing the catalogue");
    // With SQLite this also sets the pool size: 64 threads give 66 connections.
    app.add_option("--threads", config.Threads, "requests handled at once");
    app.add_option("--max-body-bytes", config.MaxBodyBytes, "largest request body");
    app.add_option("--request-seconds", config.RequestSeconds, "time for a request's headers and body to arrive");
    app.add_option("--idle-seconds", config.IdleSeconds, "a kept connection without a request is closed after this");
    app.add_option("--connections-per-address", config.ConnectionsPerAddress,
                   "open connections of one client address (0: no cap, behind a proxy)");
    app.add_flag("--catalogue-cache,!--no-catalogue-cache", config.CatalogueCache,
                 "keep the course catalogue in memory until it changes");
    app.add_option("--song-pass-rate", config.SongPassRate, "pass rate (percent) from which a song counts as passed");
    app.add_option("--homework-accuracy", config.HomeworkAccuracy,
                   "accuracy (percent) from which a homework record completes the task");
    app.add_flag("--quiet", quiet, "log errors only, not every request");
}

std::vector<CLI::ConfigItem> ServerConfigFile::from_config(std::istream& input) const
{
    // The whole stream is read first because the first visible character picks the format, and the
    // chosen parser needs the text from its start.
    std::string text{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    const size_t first = text.find_first_not_of(" \t\r\n");
    // An empty or blank file takes this path too.
    if (first == std::string::npos || text[first] != '{') {
        std::istringstream toml(text);
        return CLI::ConfigTOML::from_config(toml);
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object, so the
    // next check covers it as well.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) throw CLI::ConversionError("the settings file starts like JSON but is not a JSON object");
    std::vector<CLI::ConfigItem> items;
    for (const auto& [name, value] : j.items()) {
        CLI::ConfigItem item;
        item.name = name;
        // Strings are taken unquoted, since dump() would keep the JSON quotes. Numbers and
        // booleans become their literal text, such as 8686 or true; null, arrays and nested
        // objects are refused.
        if (value.is_string())
            item.inputs = {value.get<std::string>()};
        else if (value.is_boolean() || value.is_number())
            item.inputs = {value.dump()};
        else
            throw CLI::ConversionError("the settings file's \"" + name + "\" is not a text, number or true/false");
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace rp::server
