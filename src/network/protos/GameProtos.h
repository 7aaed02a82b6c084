#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"
#include "engine/MemberList.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct GameListProto : PostProto<GameListProto> {
    using Reply = RetGameListProto;
    static constexpr const char* Api = "/api_v2/game/list";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

struct GameDetailProto : PostProto<GameDetailProto> {
    using Reply = RetGameDetailProto;
    static constexpr const char* Api = "/api_v2/game/detail";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, GameId))
};

struct GameRecordaddProto : PostProto<GameRecordaddProto> {
    using Reply = RetGameRecordaddProto;
    static constexpr const char* Api = "/api_v2/game/recordadd";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, GameId), (int32_t, LevelId), (int32_t, LevelScore), (int32_t, LevelPass))
};

struct GameRecordpracticeProto : PostProto<GameRecordpracticeProto> {
    using Reply = RetGameRecordpracticeProto;
    static constexpr const char* Api = "/api_v2/game/recordpractice";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, Count))
};

struct GameRecordpracticeaddProto : PostProto<GameRecordpracticeaddProto> {
    using Reply = RetGameRecordpracticeaddProto;
    static constexpr const char* Api = "/api_v2/game/recordpracticeadd";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, Beats), (int32_t, Rhythm), (int32_t, Bpm), (int32_t, Time),
              (int32_t, EarlyCount), (int32_t, LateCount), (int32_t, RightCount), (int32_t, MissCount),
              (float, Accuracy))
};

struct GameRecordworkaddProto : PostProto<GameRecordworkaddProto> {
    using Reply = RetGameRecordworkaddProto;
    static constexpr const char* Api = "/api_v2/game/recordworkadd";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, OperationId), (int32_t, EarlyCount), (int32_t, LateCount),
              (int32_t, RightCount), (int32_t, MissCount), (float, Accuracy))
};

struct GameWorklistProto : PostProto<GameWorklistProto> {
    using Reply = RetGameWorklistProto;
    static constexpr const char* Api = "/api_v2/game/worklist";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

struct StatisticsRecordProto : PostProto<StatisticsRecordProto> {
    using Reply = RetStatisticsRecordProto;
    static constexpr const char* Api = "/api_v2/statistics/record";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId))
};

struct StatisticsRecordaddProto : PostProto<StatisticsRecordaddProto> {
    using Reply = RetStatisticsRecordaddProto;
    static constexpr const char* Api = "/api_v2/statistics/recoredadd";
    static constexpr bool ShowLoading = true;
    RP_FIELDS((int32_t, UserId), (int32_t, Beats), (int32_t, Rhythm), (int32_t, Bpm), (int32_t, Count), (int32_t, Time),
              (int32_t, EarlyCount), (int32_t, LateCount), (int32_t, RightCount), (int32_t, MissCount),
              (float, Accruacy))
};

} // namespace rp
