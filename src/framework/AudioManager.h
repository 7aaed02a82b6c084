#pragma once

#include "framework/ManagerBase.h"

namespace rp {

// Owned by AudioComponent. For now it keeps the background-music mute flag.
class AudioManager : public ManagerBase {
public:
    void SetBgMute(bool mute) { mBgMute = mute; }
    bool IsBgMute() const { return mBgMute; }

    void Dispose() {}

private:
    bool mBgMute = false;
};

} // namespace rp
