#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "engine/MemberList.h"
#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct CourseLevelProto : GetProto<CourseLevelProto, RetCourseLevelProto, "/vq/game/course/level/list",
                                   "{0}?userId={1}", NetLoading::Hidden> {
    RP_FIELDS((int32_t, UserId))
};

struct CourseListProto : GetProto<CourseListProto, RetCourseListPackageProto, "/vq/game/course/list",
                                  "{0}?UserId={1}&CourseLevelId={2}", NetLoading::Hidden> {
    RP_FIELDS((int32_t, UserId), (int32_t, CourseLevelId))
};

struct MusicListProto : GetProto<MusicListProto, RetMusicListPackageProto, "/vq/game/course/music/list",
                                 "{0}?UserId={1}&Type={2}&CourseId={3}&CourseLevelId={4}", NetLoading::Hidden> {
    RP_FIELDS((int32_t, UserId), (int32_t, Type), (int32_t, CourseId), (int32_t, CourseLevelId))
    int32_t IsSuccess = 0;
    // Declared by the API but not sent: IsSuccess.
};

struct MusicRankProto : GetProto<MusicRankProto, RetMusicRankProto, "/vq/game/course/music/rank",
                                 "{0}?musicId={1}&userId={2}", NetLoading::Hidden> {
    RP_FIELDS((int32_t, MusicId), (int32_t, UserId))
};

struct MusicRecordingProto
    : PostProto<MusicRecordingProto, RetMusicRecordingProto, "/vq/game/addRecord", NetLoading::Hidden> {
    // The timing fields are additions, sent only for a run with hits: a server that does not know
    // them ignores them.
    RP_FIELDS((int32_t, UserId), (int32_t, MusicId), (int32_t, CourseId), (int32_t, Fraction), (int32_t, PassRate),
              (int32_t, Type), (int32_t, CourseLevelId), (float, Bpm), (int32_t, Time), (int32_t, Hits),
              (std::optional<std::string>, TimingMean), (std::optional<std::string>, TimingSpread),
              (std::optional<std::string>, TimingHistogram))
};

struct GameRecordProto : GetProto<GameRecordProto, RetGameRecordProto, "/vq/game/myStatistics", "{0}?userId={1}"> {
    RP_FIELDS((int32_t, UserId))
    int32_t Count = 0;
    // Declared by the API but not sent: Count.
};

struct GameRecordTotalProto
    : GetProto<GameRecordTotalProto, RetGameRecordTotalProto, "/vq/game/myTotalStatistics", "{0}?userId={1}"> {
    RP_FIELDS((int32_t, UserId))
    int32_t Count = 0;
    // Declared by the API but not sent: Count.
};

struct GameProgressProto
    : GetProto<GameProgressProto, RetGameProgressProto, "/vq/game/myProgress", "{0}?userId={1}", NetLoading::Hidden> {
    RP_FIELDS((int32_t, UserId))
};

struct RankingUserProto
    : GetProto<RankingUserProto, RetRankingUserProto, "/vq/game/rank/list", "{0}?userId={1}&pageSize=50"> {
    RP_FIELDS((int32_t, UserId))
    int32_t Count = 0;
    // Declared by the API but not sent: Count.
};

struct MidiSettingGetProto : GetProto<MidiSettingGetProto, RetMidiSettingGetProto, "/vq/game/midi/config",
                                      "{0}?userId={1}", NetLoading::Hidden> {
    RP_FIELDS((int32_t, UserId))
};

struct MidiSettingSetProto : PostProto<MidiSettingSetProto, RetMidiSettingSetProto, "/vq/game/midi/config"> {
    int32_t UserId = 0;
    int32_t DelayValue = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        // The key sent is uid, not the member's name: for a POST the literal decides, so renaming
        // the member leaves the request unchanged.
        v("uid", s.UserId);
        v("delayValue", s.DelayValue);
    }
};

} // namespace rp
