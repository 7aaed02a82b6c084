#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

// One song of the song list reply; the session keeps the chosen one. It lives here, below the
// network layer that reads it, so the session records can hold it by value.
struct MusicItem {
    std::optional<std::string> midiFileUrl;
    std::optional<std::string> musicFileUrl;
    int32_t musicId = 0;
    std::optional<std::string> musicName;
    int32_t sort = 0;
    bool unlock = false;
    bool pass = false;
};

}  // namespace rp
