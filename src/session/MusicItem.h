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

    // Visits each field with its reply key, in reply order (the reply reader uses it).
    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("midiFileUrl", s.midiFileUrl);
        v("musicFileUrl", s.musicFileUrl);
        v("musicId", s.musicId);
        v("musicName", s.musicName);
        v("sort", s.sort);
        v("unlock", s.unlock);
        v("pass", s.pass);
    }
};

} // namespace rp
