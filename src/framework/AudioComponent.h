#pragma once

#include "framework/AudioManager.h"
#include "framework/ZeltoBaseComponent.h"

#include <memory>

namespace rp {

class AudioComponent : public ZeltoBaseComponent {
public:
    AudioComponent() : mAudioManager(std::make_unique<AudioManager>()) {}

    AudioManager& Manager() { return *mAudioManager; }

    void ShutDown() override { mAudioManager->Dispose(); }

private:
    std::unique_ptr<AudioManager> mAudioManager;
};

} // namespace rp
