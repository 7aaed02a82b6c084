#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

// The four course levels of the play-along songs.
enum class CourseLevel : int32_t {
    None = 0,
    Initiation = 1,
    Primary = 2,
    Middle = 3,
    High = 4,
};

// The song list's title of a level; none for a level outside 1-4 (the template's title stays).
inline std::optional<std::string> CourseTitle(CourseLevel level)
{
    switch (level) {
        case CourseLevel::Initiation:
            return "启蒙-教材曲目";
        case CourseLevel::Primary:
            return "初级-教材曲目";
        case CourseLevel::Middle:
            return "中级-教材曲目";
        case CourseLevel::High:
            return "高级-教材曲目";
        case CourseLevel::None:
            break;
    }
    return std::nullopt;
}

// What a locked level's tip says: the level before it unlocks it.
inline std::string LockedLevelTip(CourseLevel level)
{
    switch (level) {
        case CourseLevel::Primary:
            return "尚未解锁!完成“启蒙”的全部课程后解锁";
        case CourseLevel::Middle:
            return "尚未解锁!完成“初级”的全部课程后解锁";
        case CourseLevel::High:
            return "尚未解锁!完成“中级”的全部课程后解锁";
        case CourseLevel::Initiation:
        case CourseLevel::None:
            break;
    }
    return "尚未解锁!完成前面的课程后解锁";
}

} // namespace rp
