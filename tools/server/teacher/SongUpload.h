#pragma once

#include "server/AssetStore.h"
#include "server/Database.h"
#include "server/ServerConfig.h"

#include <cstdint>
#include <string>

namespace rp::server {

// A teacher's MIDI file made into a song of a course: the drum import's score, encrypted as the
// catalogue's scores are, with audio rendered as the demo songs' is. All or nothing: a refusal
// or a failure leaves no row and no file behind.
class SongUpload {
public:
    static constexpr size_t kMaxBytes = 1 << 20;
    static constexpr double kMaxSeconds = 600;
    // Uploaded songs are practice pieces: they do not change which courses a pupil has completed.
    static constexpr int kSongType = 1;

    SongUpload(Database& db, const ServerConfig& config) : mDb(db), mConfig(config) {}

    struct Outcome {
        bool Ok = false;
        std::string Reason; // for the teacher, in Chinese, when refused
        int64_t SongId = 0;
        int Strokes = 0;
        int Seconds = 0;
    };
    Outcome Add(const std::string& midi, const std::string& fileName, const std::string& title, int64_t courseId,
                int64_t teacherId, int64_t now);

    static bool ValidTitle(const std::string& title);

private:
    Database& mDb;
    const ServerConfig& mConfig;
};

} // namespace rp::server
