#pragma once

#include <cstdint>

namespace rp {

// Event ids of the screens (CommonEvent). 2012 is not an id.
struct UIEventId {
    static constexpr uint16_t BindSuccess = 2001;
    static constexpr uint16_t PageClick = 2002;
    static constexpr uint16_t PageComplete = 2003;
    // IntParam1 = goods id.
    static constexpr uint16_t StoreBuySuccess = 2004;
    // No payload, or IntParam1 = background goods id and IntParam2 = pet goods id.
    static constexpr uint16_t UserSettingSuccess = 2005;
    // IntParam1 = task id.
    static constexpr uint16_t GameWorkComplete = 2006;
    static constexpr uint16_t GameClick = 2007;
    static constexpr uint16_t UpdatePerfectCount = 2008;
    static constexpr uint16_t UpdateGoodCount = 2009;
    static constexpr uint16_t UpdateMissCount = 2010;
    static constexpr uint16_t UpdateTotalScore = 2011;
    static constexpr uint16_t UpdateSongTime = 2013;
    static constexpr uint16_t SongStart = 2014;
    static constexpr uint16_t UpdateAlienMain = 2015;
    static constexpr uint16_t UpdateNormalCount = 2016;
    // IntParam1 = course id.
    static constexpr uint16_t CourseClick = 2017;
    static constexpr uint16_t UpdateCourse = 2018;
};

} // namespace rp
