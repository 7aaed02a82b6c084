#pragma once

#include "platform/video/IVideoPlayer.h"

#include <atomic>
#include <cstdint>
#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace rp {

// libmpv with its software render API: the picture is rendered into memory on the frame loop
// and the sound goes through mpv's own audio output.
class MpvVideoPlayer : public IVideoPlayer {
public:
    // Null when libmpv cannot start.
    static std::unique_ptr<MpvVideoPlayer> Create(bool audio);
    ~MpvVideoPlayer() override;

    void Open(const std::string& url, bool autoStart) override;
    void SetEventHandler(EventHandler handler) override { mHandler = std::move(handler); }
    bool IsLoaded() const override { return mLoaded; }
    bool IsPlaying() const override { return mLoaded && !mPaused; }
    bool IsPaused() const override { return mLoaded && mPaused; }
    void Play() override;
    void Pause() override;
    void Seek(int64_t ms) override;
    int64_t CurrentMs() const override;
    int64_t DurationMs() const override;
    void Update() override;
    const VideoFrame& Frame() const override { return mFrame; }
    void Close() override;

    // Widest picture rendered; larger videos are scaled down to it.
    static constexpr int kMaxWidth = 1280;

private:
    MpvVideoPlayer(mpv_handle* handle, mpv_render_context* render);
    void ReadEvents();
    void Render();
    void Emit(VideoEvent event, const std::string& text);
    static void OnRenderUpdate(void* self);

    mpv_handle* mHandle = nullptr;
    mpv_render_context* mRender = nullptr;
    EventHandler mHandler;
    VideoFrame mFrame;
    std::atomic<bool> mFramePending{false};
    bool mLoaded = false;
    bool mPaused = true;
    double mTimePos = 0;
    double mDuration = 0;
    int64_t mVideoWidth = 0;
    int64_t mVideoHeight = 0;
    // Rendering target: rows of a stride that is a multiple of 64 bytes.
    std::unique_ptr<uint8_t[], void (*)(void*)> mBuffer{nullptr, nullptr};
    size_t mBufferBytes = 0;
};

} // namespace rp
