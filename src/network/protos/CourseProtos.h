#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct CourseLevelProto : GetProto<CourseLevelProto> {
    using Reply = RetCourseLevelProto;
    static constexpr const char* Api = "/vq/game/course/level/list";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = false;
    int32_t UserId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct CourseListProto : GetProto<CourseListProto> {
    using Reply = RetCourseListPackageProto;
    static constexpr const char* Api = "/vq/game/course/list";
    static constexpr const char* Query = "{0}?UserId={1}&CourseLevelId={2}";
    static constexpr bool ShowLoading = false;
    int32_t UserId = 0;
    int32_t CourseLevelId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("CourseLevelId", s.CourseLevelId);
    }
};

struct MusicListProto : GetProto<MusicListProto> {
    using Reply = RetMusicListPackageProto;
    static constexpr const char* Api = "/vq/game/course/music/list";
    static constexpr const char* Query = "{0}?UserId={1}&Type={2}&CourseId={3}&CourseLevelId={4}";
    static constexpr bool ShowLoading = false;
    int32_t UserId = 0;
    int32_t Type = 0;
    int32_t CourseId = 0;
    int32_t CourseLevelId = 0;
    int32_t IsSuccess = 0;
    // Declared by the API but not sent: IsSuccess.

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("Type", s.Type);
        v("CourseId", s.CourseId);
        v("CourseLevelId", s.CourseLevelId);
    }
};

struct MusicRankProto : GetProto<MusicRankProto> {
    using Reply = RetMusicRankProto;
    static constexpr const char* Api = "/vq/game/course/music/rank";
    static constexpr const char* Query = "{0}?musicId={1}&userId={2}";
    static constexpr bool ShowLoading = false;
    int32_t MusicId = 0;
    int32_t UserId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("MusicId", s.MusicId);
        v("UserId", s.UserId);
    }
};

struct MusicRecordingProto : PostProto<MusicRecordingProto> {
    using Reply = RetMusicRecordingProto;
    static constexpr const char* Api = "/vq/game/addRecord";
    static constexpr bool ShowLoading = false;
    int32_t UserId = 0;
    int32_t MusicId = 0;
    int32_t CourseId = 0;
    int32_t Fraction = 0;
    int32_t PassRate = 0;
    int32_t Type = 0;
    int32_t CourseLevelId = 0;
    float Bpm = 0;
    int32_t Time = 0;
    int32_t Hits = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("MusicId", s.MusicId);
        v("CourseId", s.CourseId);
        v("Fraction", s.Fraction);
        v("PassRate", s.PassRate);
        v("Type", s.Type);
        v("CourseLevelId", s.CourseLevelId);
        v("Bpm", s.Bpm);
        v("Time", s.Time);
        v("Hits", s.Hits);
    }
};

struct GameRecordProto : GetProto<GameRecordProto> {
    using Reply = RetGameRecordProto;
    static constexpr const char* Api = "/vq/game/myStatistics";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Count = 0;
    // Declared by the API but not sent: Count.

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct GameRecordTotalProto : GetProto<GameRecordTotalProto> {
    using Reply = RetGameRecordTotalProto;
    static constexpr const char* Api = "/vq/game/myTotalStatistics";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Count = 0;
    // Declared by the API but not sent: Count.

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct RankingUserProto : GetProto<RankingUserProto> {
    using Reply = RetRankingUserProto;
    static constexpr const char* Api = "/vq/game/rank/list";
    static constexpr const char* Query = "{0}?userId={1}&pageSize=50";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Count = 0;
    // Declared by the API but not sent: Count.

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct MidiSettingGetProto : GetProto<MidiSettingGetProto> {
    using Reply = RetMidiSettingGetProto;
    static constexpr const char* Api = "/vq/game/midi/config";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = false;
    int32_t UserId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct MidiSettingSetProto : PostProto<MidiSettingSetProto> {
    using Reply = RetMidiSettingSetProto;
    static constexpr const char* Api = "/vq/game/midi/config";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t DelayValue = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("uid", s.UserId);
        v("delayValue", s.DelayValue);
    }
};

} // namespace rp
