#pragma once

#include "platform/audio/IAudioService.h"

#include <memory>

namespace rp {

struct SdlMixerCore;

// SDL audio with SDL_mixer decoding. Every output is a mixer channel playing a fully decoded
// clip; its position counts the frames the mixer has consumed for that channel and is
// interpolated between callbacks (see MusicClock).
class SdlAudioService : public IAudioService {
public:
    // Opens the device (44.1 kHz, 16-bit stereo, 1024-frame buffers). Without a sound card it
    // retries with SDL's dummy driver. Null, with the reason logged, when neither opens.
    static std::unique_ptr<SdlAudioService> Open();
    ~SdlAudioService() override;

    std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes) override;
    std::unique_ptr<IAudioSource> CreateSource() override;
    std::string BackendName() const override { return "sdl"; }

    // The driver SDL opened ("pulseaudio", "alsa", "dummy" ...).
    std::string DriverName() const;
    int SampleRate() const;
    // Subtracted from every position (default 0).
    void SetOutputLatency(double seconds) override;

private:
    explicit SdlAudioService(std::shared_ptr<SdlMixerCore> core);
    std::shared_ptr<SdlMixerCore> mCore;
};

} // namespace rp
