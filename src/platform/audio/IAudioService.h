#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/IAudioSource.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rp {

// Decodes sounds and makes audio outputs. Main thread.
class IAudioService {
public:
    virtual ~IAudioService() = default;

    // Decodes a whole sound file held in memory (WAV, MP3, OGG). Null, with the reason logged,
    // when the bytes are not a sound this service can play.
    virtual std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes) = 0;
    virtual std::unique_ptr<IAudioSource> CreateSource() = 0;

    // "sdl" or "virtual"; for logs and start-up messages.
    virtual std::string BackendName() const = 0;

    // Seconds by which the sound heard lags the position the outputs report (the device's queue);
    // positions are reported that much earlier. Outputs that play nothing ignore it.
    virtual void SetOutputLatency(double seconds) { (void)seconds; }
};

// The service in use. A virtual one following the current World's clock is made on first use
// when none was installed, so code that plays sounds never finds it missing.
class AudioService {
public:
    static IAudioService& Get();
    static void Install(std::unique_ptr<IAudioService> service);
    static bool Installed();
};

// "sdl" opens the sound card through SDL (falling back to its dummy driver when there is none,
// and to the virtual backend when SDL audio cannot start at all); "virtual" follows the current
// World's clock. Anything else is treated as "sdl".
std::unique_ptr<IAudioService> CreateAudioService(std::string_view backend);

// The clip name of a file path: the last part without its extension.
std::string ClipNameOf(std::string_view path);

} // namespace rp
