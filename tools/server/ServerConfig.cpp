#include "server/ServerConfig.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace rp::server {

std::string ServerConfig::EffectiveAssetUrl() const
{
    if (!AssetUrl.empty()) return AssetUrl.back() == '/' ? AssetUrl : AssetUrl + "/";
    return EffectivePublicUrl() + "/assets/";
}

std::string ServerConfig::EffectivePublicUrl() const
{
    if (!PublicUrl.empty()) return PublicUrl.back() == '/' ? PublicUrl.substr(0, PublicUrl.size() - 1) : PublicUrl;
    std::string host = Host == "0.0.0.0" ? "127.0.0.1" : Host;
    return "http://" + host + ":" + std::to_string(Port);
}

size_t ServerConfig::PoolSize() const
{
    // SQLite connections cost a file handle each, so every worker thread gets one; a PostgreSQL
    // server limits its connections for all processes together.
    if (Database.empty()) return static_cast<size_t>(std::max(2, Threads + 2));
    return static_cast<size_t>(std::max(1, DbConnections));
}

std::string ServerConfig::DefaultDataDir()
{
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/rhythmpad-server";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/rhythmpad-server";
    return "rhythmpad-server-data";
}

bool ServerConfig::LoadFile(const std::string& path, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read config file " + path;
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        error = "config file " + path + " is not a JSON object";
        return false;
    }
    try {
        auto text = [&](const char* key, std::string& out) {
            if (j.contains(key)) out = j.at(key).get<std::string>();
        };
        auto number = [&](const char* key, auto& out) {
            if (j.contains(key)) out = j.at(key).get<std::decay_t<decltype(out)>>();
        };
        text("data", DataDir);
        text("database", Database);
        number("db-connections", DbConnections);
        number("workers", Workers);
        text("content", ContentDir);
        text("video-file", VideoFile);
        text("host", Host);
        number("port", Port);
        number("game-port", GamePort);
        text("asset-url", AssetUrl);
        text("public-url", PublicUrl);
        text("video-url", VideoUrl);
        text("score-key", ScoreKey);
        text("socket-key", SocketKey);
        number("inner-version", InnerVersion);
        text("sms-sender", SmsSender);
        number("sms-interval", SmsIntervalSeconds);
        number("platform-logon", PlatformLogon);
        number("seed-demo", SeedDemo);
        number("render-audio", RenderSongAudio);
        number("threads", Threads);
        number("max-body-bytes", MaxBodyBytes);
        number("request-seconds", RequestSeconds);
        number("idle-seconds", IdleSeconds);
        number("connections-per-address", ConnectionsPerAddress);
        number("catalogue-cache", CatalogueCache);
        number("song-pass-rate", SongPassRate);
        number("homework-accuracy", HomeworkAccuracy);
    } catch (const nlohmann::json::exception& e) {
        error = "config file " + path + ": " + e.what();
        return false;
    }
    return true;
}

} // namespace rp::server
