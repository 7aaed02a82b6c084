#pragma once

#include "score/NoteData.h"

#include <filesystem>
#include <string>

#include <tl/expected.hpp>

namespace rp {

// Draws a converted score with the notation player's own templates onto a PNG, bar after bar in
// several systems, so that authors can check a score by eye.
class ScoreSheet {
public:
    struct Options {
        std::filesystem::path DataDir; // the read-only data folder holding game/notes/
        int Width = 2000;              // picture width in pixels
        float Scale = 0.5f;            // pixels per layout unit (a quarter is 256 units)
    };

    [[nodiscard]] static tl::expected<void, std::string> Render(const NoteData& data, const std::filesystem::path& png,
                                                                const Options& options);
};

} // namespace rp
