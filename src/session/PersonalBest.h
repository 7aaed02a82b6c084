#pragma once

#include <cstdint>
#include <optional>

namespace rp {

// The pupil's best run of each song, kept in the preferences by account and song: the score and
// the pass rate of the best-scoring run, and the stars that pass rate earned.
class PersonalBest {
public:
    struct Run {
        int32_t Score = 0;    // the uploaded score (whole points)
        int32_t PassRate = 0; // percent
    };

    static std::optional<Run> Get(int32_t accountId, int32_t musicId);
    // Keeps `run` when it beats the best so far (a higher score, or the same score with a higher
    // pass rate); true when it did, or when it is the first run of the song.
    static bool Record(int32_t accountId, int32_t musicId, const Run& run);
    // Stars for a pass rate: one per threshold reached (the result screen's 26, 56, 95, 97, 99).
    static int32_t Stars(int32_t passRate);
};

} // namespace rp
