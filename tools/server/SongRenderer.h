#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rp::server {

// Renders a score into the audio the app plays along to: a drum sound for each stroke (accents
// louder, rolls as fast repeated strokes) over a click on every beat that starts before the first
// note (the count-in) and runs to the end, at the score's tempo and start offset.
class SongRenderer {
public:
    static constexpr int kSampleRate = 44100;

    // Mono 16-bit samples; the score is the app's score JSON.
    static std::vector<int16_t> Render(const nlohmann::ordered_json& score);
    // MP3 of mono samples; none when the encoder fails.
    static std::optional<std::string> EncodeMp3(const std::vector<int16_t>& samples);
};

} // namespace rp::server
