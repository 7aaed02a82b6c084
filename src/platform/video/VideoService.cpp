/*
 * Holds one settings object for the whole program and picks a player from it: the mpv one for
 * "mpv", or the null player for another name or when mpv cannot start.
 */
#include "platform/video/IVideoPlayer.h"

#include "engine/Log.h"
#include "platform/video/MpvVideoPlayer.h"
#include "platform/video/NullVideoPlayer.h"

namespace rp {

namespace {
VideoService::Settings& Installed()
{
    // Built on first use: a Create before Install reads the defaults.
    static VideoService::Settings settings;
    return settings;
}
} // namespace

void VideoService::Install(Settings settings)
{
    Installed() = std::move(settings);
}

const VideoService::Settings& VideoService::Current()
{
    return Installed();
}

std::unique_ptr<IVideoPlayer> VideoService::Create()
{
    const Settings& s = Installed();
    if (s.Backend == "mpv") {
        if (auto mpv = MpvVideoPlayer::Create(s.Audio)) return mpv;
        Log::Warning("video: playing nothing (the null player)");
    }
    return std::make_unique<NullVideoPlayer>();
}

} // namespace rp
