/*
 * Plays media through libmpv and copies its pictures into a frame the app can draw. Create loads
 * the library, configures a core and adds a software render context; the constructor then
 * subscribes to the properties that the getters answer from. Update first drains mpv's event queue
 * into the member state and then renders if a new picture was announced. Apart from
 * OnRenderUpdate, which mpv calls on its own threads and which only sets a flag, everything runs
 * on the frame loop. Each player holds one use of the library until its destructor ends.
 */
#include "platform/video/MpvVideoPlayer.h"

#include "engine/Log.h"

#include "platform/video/MpvLibrary.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace rp {

namespace {

// Tags given to observe_property; mpv returns them in reply_userdata, where ReadEvents tells the
// properties apart by them.
enum Observed : uint64_t { kPause = 1, kTimePos, kDuration, kWidth, kHeight };

// Only reached while a player holds the library.
const MpvLibrary& Mpv()
{
    return *MpvLibrary::Current();
}

// A refused option is logged and start-up goes on, so one that this libmpv does not know costs
// only its own effect.
void SetOption(mpv_handle* h, const char* name, const char* value)
{
    if (int rc = Mpv().set_option_string(h, name, value); rc < 0)
        Log::Warning(std::string("video: mpv option ") + name + "=" + value + ": " + Mpv().error_string(rc));
}

} // namespace

// Returns null on any failure. From Acquire on, each early return must undo what was done so far:
// destroy the core if there is one, then release the library, since destroying runs code inside
// it.
std::unique_ptr<MpvVideoPlayer> MpvVideoPlayer::Create(bool audio)
{
    std::string why;
    if (!MpvLibrary::Acquire(&why)) {
        Log::Warning("video: libmpv cannot be loaded: " + why);
        return nullptr;
    }
    // libmpv refuses to start under a locale whose decimal point is not '.'.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* handle = Mpv().create();
    if (!handle) {
        Log::Warning("video: libmpv could not be created");
        MpvLibrary::Release();
        return nullptr;
    }
    // Hands pictures to the render context instead of letting mpv open a window.
    SetOption(handle, "vo", "libmpv");
    // Tried from left to right; the null output at the end lets a machine without sound still play
    // the picture.
    SetOption(handle, "ao", audio ? "pulse,alsa,null" : "null");
    SetOption(handle, "audio-fallback-to-null", "yes");
    SetOption(handle, "hwdec", "no");
    // Keeps the core running with no file open, both before the first Open and after Close.
    SetOption(handle, "idle", "yes");
    // At the end the last picture stays and the media stays loaded, paused.
    SetOption(handle, "keep-open", "yes");
    SetOption(handle, "terminal", "no");
    SetOption(handle, "input-default-bindings", "no");
    SetOption(handle, "osc", "no");
    SetOption(handle, "network-timeout", "15");
    // What the player needs and no more: no user config or scripts (each script is a Lua state on
    // a thread of its own that may outlive the player, which unloading the library cannot
    // survive), two decoder threads instead of one a core, each with its own frames, and a
    // read-ahead of megabytes, not the 150 MiB default.
    SetOption(handle, "config", "no");
    SetOption(handle, "load-scripts", "no");
    SetOption(handle, "ytdl", "no");
    SetOption(handle, "load-stats-overlay", "no");
    SetOption(handle, "load-osd-console", "no");
    SetOption(handle, "load-auto-profiles", "no");
    SetOption(handle, "vd-lavc-threads", "2");
    SetOption(handle, "demuxer-max-bytes", "16MiB");
    SetOption(handle, "demuxer-max-back-bytes", "4MiB");
    // The options above are set before this call because several, such as config and load-scripts,
    // take effect during initialization.
    if (int rc = Mpv().initialize(handle); rc < 0) {
        Log::Warning(std::string("video: libmpv did not start: ") + Mpv().error_string(rc));
        Mpv().terminate_destroy(handle);
        MpvLibrary::Release();
        return nullptr;
    }
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW)},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context* render = nullptr;
    if (int rc = Mpv().render_context_create(&render, handle, params); rc < 0) {
        Log::Warning(std::string("video: no software rendering in libmpv: ") + Mpv().error_string(rc));
        Mpv().terminate_destroy(handle);
        MpvLibrary::Release();
        return nullptr;
    }
    // The player now owns the core, the render context and the library use; its destructor gives
    // back all three.
    return std::unique_ptr<MpvVideoPlayer>(new MpvVideoPlayer(handle, render));
}

MpvVideoPlayer::MpvVideoPlayer(mpv_handle* handle, mpv_render_context* render) : mHandle(handle), mRender(render)
{
    Mpv().observe_property(mHandle, kPause, "pause", MPV_FORMAT_FLAG);
    Mpv().observe_property(mHandle, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    Mpv().observe_property(mHandle, kDuration, "duration", MPV_FORMAT_DOUBLE);
    Mpv().observe_property(mHandle, kWidth, "dwidth", MPV_FORMAT_INT64);
    Mpv().observe_property(mHandle, kHeight, "dheight", MPV_FORMAT_INT64);
    // mpv keeps the raw `this`, so the object must stay at its address until the destructor clears
    // the callback.
    Mpv().render_context_set_update_callback(mRender, &MpvVideoPlayer::OnRenderUpdate, this);
}

MpvVideoPlayer::~MpvVideoPlayer()
{
    // The render context goes first: it holds on to the core.
    if (mRender) {
        Mpv().render_context_set_update_callback(mRender, nullptr, nullptr);
        Mpv().render_context_free(mRender);
    }
    // Waits for mpv's threads to end, so it has to come before Release, which may unload the code
    // they run.
    if (mHandle) Mpv().terminate_destroy(mHandle);
    MpvLibrary::Release();
}

void MpvVideoPlayer::OnRenderUpdate(void* self)
{
    // On one of mpv's threads: only the flag, the frame loop does the rest.
    static_cast<MpvVideoPlayer*>(self)->mFramePending.store(true);
}

void MpvVideoPlayer::Open(const std::string& url, bool autoStart)
{
    // Forgets the old media at once: the getters report 0, and Play, Pause and Seek do nothing
    // until the new file's FILE_LOADED event has been read.
    mLoaded = false;
    mTimePos = 0;
    mDuration = 0;
    mPaused = !autoStart;
    int flag = autoStart ? 0 : 1;
    // Set before loadfile, so media opened with autoStart off does not start to play first.
    Mpv().set_property(mHandle, "pause", MPV_FORMAT_FLAG, &flag);
    const char* command[] = {"loadfile", url.c_str(), "replace", nullptr};
    if (int rc = Mpv().command(mHandle, command); rc < 0) Emit(VideoEvent::Error, Mpv().error_string(rc));
}

void MpvVideoPlayer::Play()
{
    if (!mLoaded) return;
    int flag = 0;
    // The asynchronous form does not hold up the frame loop while the core is busy. mPaused
    // changes right away, and the observed property later confirms or corrects it.
    Mpv().set_property_async(mHandle, 0, "pause", MPV_FORMAT_FLAG, &flag);
    mPaused = false;
}

void MpvVideoPlayer::Pause()
{
    if (!mLoaded) return;
    int flag = 1;
    Mpv().set_property_async(mHandle, 0, "pause", MPV_FORMAT_FLAG, &flag);
    mPaused = true;
}

void MpvVideoPlayer::Seek(int64_t ms)
{
    if (!mLoaded) return;
    int64_t clamped = std::max<int64_t>(0, ms);
    // A duration of 0 means not known yet, so then only the lower bound applies.
    if (mDuration > 0) clamped = std::min<int64_t>(clamped, static_cast<int64_t>(mDuration * 1000.0));
    // 12345 ms becomes "12.345000". std::to_string follows the C locale's decimal point, and mpv
    // needs the '.' that Create set through LC_NUMERIC.
    const std::string seconds = std::to_string(static_cast<double>(clamped) / 1000.0);
    const char* command[] = {"seek", seconds.c_str(), "absolute+exact", nullptr};
    Mpv().command_async(mHandle, 0, command);
    // Until mpv reports the new position, the asked-for one is the best answer.
    mTimePos = static_cast<double>(clamped) / 1000.0;
}

int64_t MpvVideoPlayer::CurrentMs() const
{
    // mpv counts in fractional seconds; rounding keeps 1.2346 s at 1235 ms where a plain cast
    // would give 1234.
    return mLoaded ? static_cast<int64_t>(std::llround(mTimePos * 1000.0)) : 0;
}

int64_t MpvVideoPlayer::DurationMs() const
{
    return mLoaded ? static_cast<int64_t>(std::llround(mDuration * 1000.0)) : 0;
}

// The core stays alive and idle, so Open can be called again. mFrame keeps its last picture and
// serial.
void MpvVideoPlayer::Close()
{
    const char* command[] = {"stop", nullptr};
    Mpv().command(mHandle, command);
    mLoaded = false;
}

void MpvVideoPlayer::Emit(VideoEvent event, const std::string& text)
{
    // Runs the handler in the middle of the caller's work; from ReadEvents the loop goes on using
    // mHandle afterwards, so a handler must not destroy the player.
    if (mHandler) mHandler(event, text);
}

void MpvVideoPlayer::Update()
{
    // Events come first so that a video size reported in this frame is already known when its
    // picture is rendered.
    ReadEvents();
    Render();
}

void MpvVideoPlayer::ReadEvents()
{
    for (;;) {
        // A timeout of 0 never waits; MPV_EVENT_NONE means the queue is empty. The event and its
        // data last only until the next wait_event call, so values are copied out here.
        mpv_event* e = Mpv().wait_event(mHandle, 0);
        if (!e || e->event_id == MPV_EVENT_NONE) break;
        switch (e->event_id) {
            case MPV_EVENT_FILE_LOADED:
                mLoaded = true;
                Emit(VideoEvent::Started, {});
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<const mpv_event_end_file*>(e->data);
                if (end && end->reason == MPV_END_FILE_REASON_ERROR) {
                    mLoaded = false;
                    Emit(VideoEvent::Error, Mpv().error_string(end->error));
                } else if (end && end->reason != MPV_END_FILE_REASON_REDIRECT) {
                    mLoaded = false;
                }
                break;
            }
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* p = static_cast<const mpv_event_property*>(e->data);
                // A property without a value at the moment arrives without data; the last known
                // value then stays.
                if (!p || !p->data) break;
                switch (e->reply_userdata) {
                    case kPause:
                        // The casts below must match the formats requested in the constructor: a
                        // flag is an int, times are doubles and sizes are int64_t.
                        mPaused = *static_cast<int*>(p->data) != 0;
                        break;
                    case kTimePos:
                        mTimePos = *static_cast<double*>(p->data);
                        break;
                    case kDuration:
                        mDuration = *static_cast<double*>(p->data);
                        break;
                    case kWidth:
                        mVideoWidth = *static_cast<int64_t*>(p->data);
                        break;
                    case kHeight:
                        mVideoHeight = *static_cast<int64_t*>(p->data);
                        break;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
    }
}

void MpvVideoPlayer::Render()
{
    // Cleared before rendering, so a picture announced meanwhile sets the flag again and is picked
    // up by the next Update.
    if (!mFramePending.exchange(false)) return;
    if (!(Mpv().render_context_update(mRender) & MPV_RENDER_UPDATE_FRAME)) return;
    if (mVideoWidth <= 0 || mVideoHeight <= 0) return;
    // Wide video is scaled down to kMaxWidth and narrower video keeps its size. The height follows
    // the aspect ratio: 1920x1080 at w = 960 gives 1080 * 960 / 1920 = 540. The lower bound of 1
    // catches very flat video, where the division would give 0.
    int w = static_cast<int>(std::min<int64_t>(mVideoWidth, kMaxWidth));
    int h = static_cast<int>(std::max<int64_t>(1, mVideoHeight * w / mVideoWidth));
    // Rounds the row up to a multiple of 64 bytes, the alignment mpv recommends for speed: 854
    // pixels take 3416 bytes and get a stride of 3456.
    size_t stride = (static_cast<size_t>(w) * 4 + 63) / 64 * 64;
    size_t bytes = stride * static_cast<size_t>(h);
    if (bytes != mBufferBytes) {
        // aligned_alloc wants a size that is a multiple of the alignment, which the rounded stride
        // ensures. Its memory must go back through free, hence the custom deleter.
        void* memory = std::aligned_alloc(64, bytes);
        if (!memory) return;
        mBuffer = std::unique_ptr<uint8_t[], void (*)(void*)>(static_cast<uint8_t*>(memory), std::free);
        mBufferBytes = bytes;
    }
    int size[2] = {w, h};
    // With 0, mpv renders at once instead of waiting for the picture's display time, which would
    // stall the frame loop.
    int block = 0;
    char format[] = "bgr0";
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, mBuffer.get()},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    // On failure the previous picture and its serial stay as they were.
    if (Mpv().render_context_render(mRender, params) < 0) return;
    // "bgr0" in memory is 0x??RRGGBB as a little-endian word: ARGB once the alpha is set.
    mFrame.Width = w;
    mFrame.Height = h;
    mFrame.Pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Copied row by row because the buffer's rows may end in padding while Pixels is packed: row y
    // starts at stride * y in one and at w * y in the other.
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(mBuffer.get() + stride * static_cast<size_t>(y));
        uint32_t* out = mFrame.Pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) out[x] = row[x] | 0xff000000u;
    }
    // Raised last, after size and pixels are complete, so a changed serial stands for a whole new
    // picture.
    ++mFrame.Serial;
}

} // namespace rp
