#pragma once

#include "platform/audio/IAudioService.h"

#include <functional>
#include <memory>

namespace rp {

// Outputs that play nothing: their position follows a clock (the current World's by default, so
// a HeadlessHost steps the music exactly). Clips are read from their headers (WAV, MP3, Ogg
// Vorbis) for their length; nothing is decoded.
class VirtualAudioService : public IAudioService {
public:
    using TimeSource = std::function<double()>;

    // Seconds that never go backwards; the current World's clock when empty.
    explicit VirtualAudioService(TimeSource now = {});

    std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes) override;
    std::unique_ptr<IAudioSource> CreateSource() override;
    std::string BackendName() const override { return "virtual"; }

    // A clip of the given length, as tests and tools need one without a file.
    std::shared_ptr<AudioClip> MakeClip(std::string name, double length);

    double Now() const;

    // Shared with the outputs and clips, so they stay valid when the service goes first.
    struct State {
        TimeSource Now;
        double Read() const;
    };

private:
    std::shared_ptr<const State> mState;
};

} // namespace rp
