#pragma once

#include "server/Database.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace rp::server {

// The course levels, courses and songs as one process holds them between catalogue changes.
struct CatalogueSnapshot {
    struct Course {
        int64_t Id, LevelId;
        std::string Name;
        int64_t Serial;
    };
    struct Song {
        int64_t Id, CourseId, Type;
        std::string Name;
        int64_t Sort;
        std::string ScoreUrl, AudioUrl;
    };

    std::vector<int64_t> Levels;                           // by id
    std::map<int64_t, std::vector<Course>> CoursesByLevel; // by serial, then id
    std::map<int64_t, Course> CourseById;
    std::map<std::pair<int64_t, int64_t>, std::vector<Song>> SongsByCourseAndType; // by sort, then id

    static CatalogueSnapshot Load(Database& db);
};

// The unlock rules of one account over a snapshot and the songs the account has passed.
class CatalogueProgress {
public:
    CatalogueProgress(const CatalogueSnapshot& catalogue, std::unordered_set<int64_t> passed)
        : mCatalogue(catalogue), mPassed(std::move(passed))
    {}

    bool SongPassed(int64_t songId) const { return mPassed.count(songId) != 0; }
    bool CourseCompleted(int64_t courseId) const;
    bool LevelUnlocked(int64_t levelId) const;
    bool CoursePlayable(int64_t courseId) const;

private:
    const CatalogueSnapshot& mCatalogue;
    std::unordered_set<int64_t> mPassed;
};

// A process's copy of the catalogue, kept while the database's catalogue stamp stays the same.
// Any write to the catalogue tables gives the stamp a new value (triggers), so a change made by
// another process, an import or by hand is seen on the next call that reads the stamp.
class CatalogueCache {
public:
    struct View {
        std::shared_ptr<const CatalogueSnapshot> Catalogue;
        CatalogueProgress Progress;
    };

    // One round trip: the stamp and the account's passed songs together; the snapshot is loaded
    // again only when the stamp moved, or on every call when keep is false.
    View Read(Database& db, int64_t userId, bool keep = true);

private:
    std::shared_ptr<const CatalogueSnapshot> ForStamp(Database& db, const std::string& stamp);

    std::mutex mMutex;     // guards the two members below, held only to copy them
    std::mutex mLoadMutex; // one load at a time; the others wait for its result
    std::string mStamp;
    std::shared_ptr<const CatalogueSnapshot> mSnapshot;
};

} // namespace rp::server
