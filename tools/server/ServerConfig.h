#pragma once

#include <cstdint>
#include <string>

namespace rp::server {

// Deployment values: built-in defaults, then a settings file, then command-line flags (ServerOptions).
struct ServerConfig {
    std::string DataDir;    // SQLite file, uploaded and built assets, SMS outbox
    std::string Database;   // "postgresql://…"; empty: the SQLite file in the data folder
    int DbConnections = 16; // most PostgreSQL connections one process keeps open
    int Workers = 1;        // server processes sharing the port
    std::string ContentDir; // readable seed data: catalogue, pages, songs, pictures
    std::string Host = "127.0.0.1";
    int Port = 8686;
    int GamePort = 8687;                              // 0 turns the game channel off
    std::string AssetUrl;                             // ends in "/"; empty: derived from host and port
    std::string PublicUrl;                            // base of page links; empty: derived from host and port
    std::string VideoUrl;                             // tutorial video address; empty: the served video file's, if any
    std::string VideoFile;                            // a video served as assets/video/tutorial.mp4; empty serves none
    std::string ScoreKey = "7C19E2F0C6D83A95";        // same value as the app's score key setting
    std::string SocketKey = "rhythmpad-channel-key!"; // 22 bytes, same as the app's socket key setting
    int InnerVersion = 1;                             // newest app build announced by the launch call
    std::string SmsSender = "log";
    int SmsIntervalSeconds = 60; // least time between two codes for one number or one device
    bool PlatformLogon = false;  // log-on by a platform account id alone cannot be verified
    bool SeedDemo = true;        // import the demo catalogue into an empty database
    bool RenderSongAudio = true; // render the demo songs' audio while seeding
    int Threads = 64;            // requests handled at once; waiting or idle connections hold none
    size_t MaxBodyBytes = 4 * 1024 * 1024;
    int RequestSeconds = 10;        // a request's headers and body must arrive within this
    int IdleSeconds = 5;            // a kept connection with no request is closed after this
    int ConnectionsPerAddress = 64; // open connections of one client address; 0: no cap (behind a proxy)
    size_t MaxFieldBytes = 256;
    int64_t ClockSkewSeconds = 300;
    bool CatalogueCache = true;   // keep the course catalogue in memory until the database's catalogue stamp moves
    int SongPassRate = 60;        // a song counts as passed from this pass rate (percent)
    double HomeworkAccuracy = 80; // a homework record completes the task from this accuracy (percent)

    std::string DatabasePath() const { return DataDir + "/rhythmpad.sqlite"; }
    std::string DatabaseUrl() const { return Database.empty() ? DatabasePath() : Database; }
    // Connections for a process that serves Threads requests at a time.
    size_t PoolSize() const;
    std::string AssetDir() const { return DataDir + "/assets"; }
    std::string EffectiveAssetUrl() const;
    std::string EffectivePublicUrl() const;

    // $XDG_DATA_HOME/rhythmpad-server.
    static std::string DefaultDataDir();
    // The default data folder, and the content and video of the installed (or the build's) data
    // folder found from the program's own location.
    static ServerConfig Defaults();
};

} // namespace rp::server
