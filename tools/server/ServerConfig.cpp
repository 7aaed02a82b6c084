#include "server/ServerConfig.h"

#include "platform/program/DataFolder.h"
#include "platform/program/XdgFolders.h"

#include <algorithm>

namespace rp::server {

std::string ServerConfig::EffectiveAssetUrl() const
{
    // Callers append a relative path directly, so the result must end in a slash: "media" becomes
    // "media/", and "media/" stays as it is.
    if (!AssetUrl.empty()) return AssetUrl.back() == '/' ? AssetUrl : AssetUrl + "/";
    return EffectivePublicUrl() + "/assets/";
}

std::string ServerConfig::EffectivePublicUrl() const
{
    // The opposite rule to the asset address: one trailing slash is dropped, because callers
    // append paths that start with one.
    if (!PublicUrl.empty()) return PublicUrl.back() == '/' ? PublicUrl.substr(0, PublicUrl.size() - 1) : PublicUrl;
    // The wildcard address is for listening and no client can connect to it, so links name the
    // loopback address instead.
    std::string host = Host == "0.0.0.0" ? "127.0.0.1" : Host;
    return "http://" + host + ":" + std::to_string(Port);
}

size_t ServerConfig::PoolSize() const
{
    // SQLite connections cost a file handle each, so every worker thread gets one; a PostgreSQL
    // server limits its connections for all processes together.
    if (Database.empty()) return static_cast<size_t>(std::max(2, Threads + 2));
    // At least one connection, even when the setting is zero or negative.
    return static_cast<size_t>(std::max(1, DbConnections));
}

std::string ServerConfig::DefaultDataDir()
{
    return XdgFolder(XdgKind::Data, "rhythmpad-server").string();
}

ServerConfig ServerConfig::Defaults()
{
    ServerConfig config;
    config.DataDir = DefaultDataDir();
    if (auto data = FindDataFolder()) {
        config.ContentDir = (*data / "server").string();
        config.VideoFile = (*data / "server" / "video" / "tutorial.mp4").string();
    }
    return config;
}

} // namespace rp::server
