/*
 * Fills the video player interface without playing anything: state queries answer as if nothing
 * were loaded, and playback commands do nothing. Open marks an error as pending, and Update hands
 * it to the handler.
 */
#pragma once

#include "platform/video/IVideoPlayer.h"

namespace rp {

// For runs without media: every open fails with an Error event on the next update.
class NullVideoPlayer : public IVideoPlayer {
public:
    static constexpr const char* kNoPlayer = "no video player in this run";

    void Open(const std::string& url, bool autoStart) override;
    void SetEventHandler(EventHandler handler) override { mHandler = std::move(handler); }
    bool IsLoaded() const override { return false; }
    bool IsPlaying() const override { return false; }
    bool IsPaused() const override { return false; }
    void Play() override {}
    void Pause() override {}
    void Seek(int64_t) override {}
    int64_t CurrentMs() const override { return 0; }
    int64_t DurationMs() const override { return 0; }
    void Update() override;
    const VideoFrame& Frame() const override { return mFrame; }
    // Closing before the next Update withdraws the failure.
    void Close() override { mPendingError = false; }

private:
    EventHandler mHandler;
    VideoFrame mFrame;
    // Several opens before one Update share this flag and give a single Error.
    bool mPendingError = false;
};

} // namespace rp
