#pragma once
// A video player service: opens a file or URL, plays, pauses and seeks, reports when playback
// starts or fails, and hands out its newest picture as pixels for the app to draw. Everything is
// called from the frame loop; Update pumps the player once a frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rp {

enum class VideoEvent : uint8_t {
    Started, // the media is loaded and playing (or paused at its start when opened paused)
    Error,   // the media could not be opened or played; the text says why
};

// The player's newest picture: ARGB8888 pixels (alpha 255), row by row. Serial grows with every
// new picture, so a drawer can tell whether it changed.
struct VideoFrame {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    uint64_t Serial = 0;
};

class IVideoPlayer {
public:
    using EventHandler = std::function<void(VideoEvent event, const std::string& text)>;

    virtual ~IVideoPlayer() = default;

    // Opens a file path or URL; with autoStart it plays as soon as it is loaded. An open
    // replaces whatever was open. Failures arrive as an Error event from Update.
    virtual void Open(const std::string& url, bool autoStart) = 0;
    // Called from Update, on the frame loop.
    virtual void SetEventHandler(EventHandler handler) = 0;

    virtual bool IsLoaded() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Seeks to a time in milliseconds, clamped to the media.
    virtual void Seek(int64_t ms) = 0;
    virtual int64_t CurrentMs() const = 0;
    virtual int64_t DurationMs() const = 0;

    // Once a frame: reads the player's events and renders its newest picture.
    virtual void Update() = 0;
    // The newest picture; Serial 0 before the first.
    virtual const VideoFrame& Frame() const = 0;
    // Stops and unloads.
    virtual void Close() = 0;
};

// How the app makes players: installed at start-up, like the other platform services.
class VideoService {
public:
    struct Settings {
        std::string Backend = "mpv"; // "mpv" or "null"
        bool Audio = true;           // sound through the player's own output; off plays silently
    };
    static void Install(Settings settings);
    static const Settings& Current();
    // A new player of the installed backend; the null player when libmpv cannot start.
    static std::unique_ptr<IVideoPlayer> Create();
};

} // namespace rp
