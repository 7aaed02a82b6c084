/*
 * Opening records a failure, which the next Update reports once through the handler, if one is
 * set.
 */
#include "platform/video/NullVideoPlayer.h"

namespace rp {

void NullVideoPlayer::Open(const std::string&, bool)
{
    mPendingError = true;
}

void NullVideoPlayer::Update()
{
    if (!mPendingError) return;
    mPendingError = false;
    if (mHandler) mHandler(VideoEvent::Error, kNoPlayer);
}

} // namespace rp
