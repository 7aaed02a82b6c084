/*
 * Holds the course catalogue in memory and answers which levels and courses an account has open.
 * CatalogueCache::Read fetches the catalogue stamp and the account's passed songs in one query,
 * gets a snapshot that fits the stamp, and returns both as a View. Snapshots are shared between
 * threads and never changed after loading; the progress object belongs to one call.
 */
#include "server/CatalogueCache.h"

#include <algorithm>

namespace rp::server {

CatalogueSnapshot CatalogueSnapshot::Load(Database& db)
{
    // Holds one connection for all three queries.
    auto lease = db.Lock();
    CatalogueSnapshot c;
    {
        Statement s = db.Prepare("SELECT id FROM course_levels ORDER BY id");
        while (s.Step()) c.Levels.push_back(s.Int(0));
    }
    {
        Statement s = db.Prepare("SELECT id, level_id, name, serial FROM courses ORDER BY level_id, serial, id");
        while (s.Step()) {
            Course course{s.Int(0), s.Int(1), s.Text(2), s.Int(3)};
            // The copy for CourseById has to be taken before the next line moves the course away.
            c.CourseById.emplace(course.Id, course);
            c.CoursesByLevel[course.LevelId].push_back(std::move(course));
        }
    }
    {
        Statement s = db.Prepare("SELECT id, course_id, type, name, sort, score_url, audio_url FROM songs ORDER BY "
                                 "course_id, type, sort, id");
        while (s.Step()) {
            Song song{s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Int(4), s.Text(5), s.Text(6)};
            c.SongsByCourseAndType[{song.CourseId, song.Type}].push_back(std::move(song));
        }
    }
    return c;
}

bool CatalogueProgress::CourseCompleted(int64_t courseId) const
{
    auto basic = mCatalogue.SongsByCourseAndType.find({courseId, 0});
    // A course without basic songs (type 0) counts as completed, so it does not block what follows
    // it.
    if (basic == mCatalogue.SongsByCourseAndType.end()) return true;
    return std::all_of(basic->second.begin(), basic->second.end(),
                       [&](const auto& song) { return SongPassed(song.Id); });
}

bool CatalogueProgress::LevelUnlocked(int64_t levelId) const
{
    const auto& levels = mCatalogue.Levels;
    if (levels.empty() || levelId < levels.front()) return false;
    // The search relies on Levels being sorted, which the ORDER BY in Load provides. With levels
    // 1, 2 and 4, asking for 3 is refused here, yet courses filed under 3 still have to be
    // completed before 4 opens.
    if (!std::binary_search(levels.begin(), levels.end(), levelId)) return false;
    // Every course below this level, from the first level up, must be completed (also courses of a
    // level id that has no row of its own).
    for (auto it = mCatalogue.CoursesByLevel.lower_bound(levels.front());
         it != mCatalogue.CoursesByLevel.end() && it->first < levelId; ++it)
        for (const auto& course : it->second)
            if (!CourseCompleted(course.Id)) return false;
    return true;
}

bool CatalogueProgress::CoursePlayable(int64_t courseId) const
{
    auto course = mCatalogue.CourseById.find(courseId);
    if (course == mCatalogue.CourseById.end()) return false;
    if (!LevelUnlocked(course->second.LevelId)) return false;
    // Load files each course in both maps, so at() finds the level and find_if finds the course;
    // std::prev is reached only when the course is not the first.
    const auto& siblings = mCatalogue.CoursesByLevel.at(course->second.LevelId);
    auto self = std::find_if(siblings.begin(), siblings.end(), [&](const auto& c) { return c.Id == courseId; });
    return self == siblings.begin() || CourseCompleted(std::prev(self)->Id);
}

CatalogueCache::View CatalogueCache::Read(Database& db, int64_t userId, bool keep)
{
    std::string stamp;
    std::unordered_set<int64_t> passed;
    {
        // The stamp row is told apart by its empty song column.
        Statement s = db.Prepare("SELECT value, NULL FROM settings WHERE key = 'catalogue-stamp' "
                                 "UNION ALL SELECT NULL, song_id FROM song_best WHERE user_id = ? AND passed = 1");
        s.Bind(1, userId);
        while (s.Step()) {
            if (s.IsNull(1))
                stamp = s.Text(0);
            else
                passed.insert(s.Int(1));
        }
    }
    auto snapshot = keep ? ForStamp(db, stamp) : std::make_shared<const CatalogueSnapshot>(CatalogueSnapshot::Load(db));
    // The reference is taken before the pointer is moved into the View. It names the snapshot
    // itself, which the View's pointer keeps alive for as long as Progress is used with it.
    const CatalogueSnapshot& catalogue = *snapshot;
    return View{std::move(snapshot), CatalogueProgress(catalogue, std::move(passed))};
}

std::shared_ptr<const CatalogueSnapshot> CatalogueCache::ForStamp(Database& db, const std::string& stamp)
{
    {
        std::lock_guard lock(mMutex);
        if (mSnapshot && mStamp == stamp) return mSnapshot;
    }
    // Threads that missed queue up here, then look again, since the one before them may have
    // loaded the same stamp. mMutex stays free during the load, so readers whose stamp still
    // matches are not held up.
    std::lock_guard load(mLoadMutex);
    {
        std::lock_guard lock(mMutex);
        if (mSnapshot && mStamp == stamp) return mSnapshot;
    }
    // Loaded after the stamp was read, so the rows are at least as new as it; should they be newer,
    // the next call reads the newer stamp and loads again.
    auto fresh = std::make_shared<const CatalogueSnapshot>(CatalogueSnapshot::Load(db));
    std::lock_guard lock(mMutex);
    mStamp = stamp;
    mSnapshot = fresh;
    return fresh;
}

} // namespace rp::server
