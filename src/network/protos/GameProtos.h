/*
 * Declares the path, form fields and reply record of POST calls about games, practice runs, works
 * and statistics. Sending a record goes through PostProto, which walks the RP_FIELDS list in order
 * and hands each value to detail::QueuePost under its member name. A member's spelling is
 * therefore part of the request, and renaming one changes what the server receives. No record here
 * names a loading mode, so PostProto's default applies and the loading form shows.
 */
#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "engine/MemberList.h"
#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct GameListProto : PostProto<GameListProto, RetGameListProto, "/api_v2/game/list"> {
    RP_FIELDS((int32_t, UserId))
};

struct GameDetailProto : PostProto<GameDetailProto, RetGameDetailProto, "/api_v2/game/detail"> {
    RP_FIELDS((int32_t, UserId), (int32_t, GameId))
};

// LevelPass goes out as an integer, although RetGameDetailProto reads a list item's member of that
// name as a JSON boolean.
struct GameRecordaddProto : PostProto<GameRecordaddProto, RetGameRecordaddProto, "/api_v2/game/recordadd"> {
    RP_FIELDS((int32_t, UserId), (int32_t, GameId), (int32_t, LevelId), (int32_t, LevelScore), (int32_t, LevelPass))
};

struct GameRecordpracticeProto
    : PostProto<GameRecordpracticeProto, RetGameRecordpracticeProto, "/api_v2/game/recordpractice"> {
    RP_FIELDS((int32_t, UserId), (int32_t, Count))
};

struct GameRecordpracticeaddProto
    : PostProto<GameRecordpracticeaddProto, RetGameRecordpracticeaddProto, "/api_v2/game/recordpracticeadd"> {
    RP_FIELDS((int32_t, UserId), (int32_t, Beats), (int32_t, Rhythm), (int32_t, Bpm), (int32_t, Time),
              (int32_t, EarlyCount), (int32_t, LateCount), (int32_t, RightCount), (int32_t, MissCount),
              (float, Accuracy))
};

struct GameRecordworkaddProto
    : PostProto<GameRecordworkaddProto, RetGameRecordworkaddProto, "/api_v2/game/recordworkadd"> {
    RP_FIELDS((int32_t, UserId), (int32_t, OperationId), (int32_t, EarlyCount), (int32_t, LateCount),
              (int32_t, RightCount), (int32_t, MissCount), (float, Accuracy))
};

struct GameWorklistProto : PostProto<GameWorklistProto, RetGameWorklistProto, "/api_v2/game/worklist"> {
    RP_FIELDS((int32_t, UserId))
};

struct StatisticsRecordProto : PostProto<StatisticsRecordProto, RetStatisticsRecordProto, "/api_v2/statistics/record"> {
    RP_FIELDS((int32_t, UserId))
};

// The path and Accruacy go out exactly as spelled here; RetStatisticsRecordProto reads its items'
// Accruacy under the same spelling.
struct StatisticsRecordaddProto
    : PostProto<StatisticsRecordaddProto, RetStatisticsRecordaddProto, "/api_v2/statistics/recoredadd"> {
    RP_FIELDS((int32_t, UserId), (int32_t, Beats), (int32_t, Rhythm), (int32_t, Bpm), (int32_t, Count), (int32_t, Time),
              (int32_t, EarlyCount), (int32_t, LateCount), (int32_t, RightCount), (int32_t, MissCount),
              (float, Accruacy))
};

} // namespace rp
