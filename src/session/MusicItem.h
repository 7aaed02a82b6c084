#pragma once

#include "engine/MemberList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

// One song of the song list reply; the session keeps the chosen one. It lives here, below the
// network layer that reads it, so the session records can hold it by value.
struct MusicItem {
    RP_FIELDS((std::optional<std::string>, midiFileUrl), (std::optional<std::string>, musicFileUrl), (int32_t, musicId),
              (std::optional<std::string>, musicName), (int32_t, sort), (bool, unlock), (bool, pass))

    // Visits each field with its reply key, in reply order (the reply reader uses it).
};

} // namespace rp
