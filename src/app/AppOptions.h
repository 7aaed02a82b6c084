#pragma once

#include <filesystem>
#include <string>

namespace rp {

// What one run of the app is told by its command line and its user config file.
struct AppOptions {
    bool Headless = true;
    bool RealTime = false; // frames on the machine clock instead of a virtual one
    int Frames = 1200;     // most frames a headless run steps before it exits
    float FrameSeconds = 1.f / 60.f;
    std::filesystem::path DataDir;    // read-only content (built tables, scenes, templates)
    std::filesystem::path UserDir;    // preferences, credentials, cache, songs, the log file
    std::filesystem::path ConfigFile; // optional JSON overrides of deployment values
    std::string MainScene = "scenes/Main.json";
    // Headless runs draw into an offscreen surface when set, so that screenshots can be taken.
    bool Pictures = false;
    std::filesystem::path ScreenshotDir;  // where screenshots with a relative name go
    std::string AudioBackend = "virtual"; // "sdl" with a window
    // Tests: a window on SDL's offscreen video driver counts as a window.
    bool HiddenWindowOk = false;
    // Shape of a headless run's screen (the offscreen pictures), in pixels.
    int Width = 720, Height = 1280;
    // Seconds a script's wait-form waits before it fails.
    float WaitFormSeconds = 10.f;
    // A program that answers the GL probe (the app itself); none probes in this process.
    std::filesystem::path GlProbeProgram;
};

// $RHYTHMPAD_DATA_DIR, else the installed or the build's data folder found from the program's own
// location (empty when there is none); $XDG_DATA_HOME/rhythmpad for user data.
std::filesystem::path DefaultDataDir();
std::filesystem::path DefaultUserDir();

} // namespace rp
