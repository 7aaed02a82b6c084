#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"
#include "engine/MemberList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct CourseLevelProto : GetProto<CourseLevelProto> {
    using Reply = RetCourseLevelProto;
    static constexpr const char* Api = "/vq/game/course/level/list";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, UserId))
};

struct CourseListProto : GetProto<CourseListProto> {
    using Reply = RetCourseListPackageProto;
    static constexpr const char* Api = "/vq/game/course/list";
    static constexpr const char* Query = "{0}?UserId={1}&CourseLevelId={2}";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, UserId), (int32_t, CourseLevelId))
};

struct MusicListProto : GetProto<MusicListProto> {
    using Reply = RetMusicListPackageProto;
    static constexpr const char* Api = "/vq/game/course/music/list";
    static constexpr const char* Query = "{0}?UserId={1}&Type={2}&CourseId={3}&CourseLevelId={4}";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, UserId), (int32_t, Type), (int32_t, CourseId), (int32_t, CourseLevelId))
    int32_t IsSuccess = 0;
    // Declared by the API but not sent: IsSuccess.
};

struct MusicRankProto : GetProto<MusicRankProto> {
    using Reply = RetMusicRankProto;
    static constexpr const char* Api = "/vq/game/course/music/rank";
    static constexpr const char* Query = "{0}?musicId={1}&userId={2}";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, MusicId), (int32_t, UserId))
};

struct MusicRecordingProto : PostProto<MusicRecordingProto> {
    using Reply = RetMusicRecordingProto;
    static constexpr const char* Api = "/vq/game/addRecord";
    static constexpr bool ShowLoading = false;
    // The timing fields are additions, sent only for a run with hits: a server that does not know
    // them ignores them.
    RP_FIELDS((int32_t, UserId), (int32_t, MusicId), (int32_t, CourseId), (int32_t, Fraction), (int32_t, PassRate),
              (int32_t, Type), (int32_t, CourseLevelId), (float, Bpm), (int32_t, Time), (int32_t, Hits),
              (std::optional<std::string>, TimingMean), (std::optional<std::string>, TimingSpread),
              (std::optional<std::string>, TimingHistogram))
};

struct GameRecordProto : GetProto<GameRecordProto> {
    using Reply = RetGameRecordProto;
    static constexpr const char* Api = "/vq/game/myStatistics";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
    int32_t Count = 0;
    // Declared by the API but not sent: Count.
};

struct GameRecordTotalProto : GetProto<GameRecordTotalProto> {
    using Reply = RetGameRecordTotalProto;
    static constexpr const char* Api = "/vq/game/myTotalStatistics";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
    int32_t Count = 0;
    // Declared by the API but not sent: Count.
};

struct GameProgressProto : GetProto<GameProgressProto> {
    using Reply = RetGameProgressProto;
    static constexpr const char* Api = "/vq/game/myProgress";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, UserId))
};

struct RankingUserProto : GetProto<RankingUserProto> {
    using Reply = RetRankingUserProto;
    static constexpr const char* Api = "/vq/game/rank/list";
    static constexpr const char* Query = "{0}?userId={1}&pageSize=50";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
    int32_t Count = 0;
    // Declared by the API but not sent: Count.
};

struct MidiSettingGetProto : GetProto<MidiSettingGetProto> {
    using Reply = RetMidiSettingGetProto;
    static constexpr const char* Api = "/vq/game/midi/config";
    static constexpr const char* Query = "{0}?userId={1}";
    static constexpr bool ShowLoading = false;
    RP_FIELDS((int32_t, UserId))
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
