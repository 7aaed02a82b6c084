#pragma once
// Request records of the web API: fields in the order the server reads them.

#include "network/protos/ProtoBase.h"
#include "network/replies/ReplyRecords.h"

#include <cstdint>
#include <optional>
#include <string>

namespace rp {

struct GameListProto : PostProto<GameListProto> {
    using Reply = RetGameListProto;
    static constexpr const char* Api = "/api_v2/game/list";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct GameDetailProto : PostProto<GameDetailProto> {
    using Reply = RetGameDetailProto;
    static constexpr const char* Api = "/api_v2/game/detail";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t GameId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("GameId", s.GameId);
    }
};

struct GameRecordaddProto : PostProto<GameRecordaddProto> {
    using Reply = RetGameRecordaddProto;
    static constexpr const char* Api = "/api_v2/game/recordadd";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t GameId = 0;
    int32_t LevelId = 0;
    int32_t LevelScore = 0;
    int32_t LevelPass = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("GameId", s.GameId);
        v("LevelId", s.LevelId);
        v("LevelScore", s.LevelScore);
        v("LevelPass", s.LevelPass);
    }
};

struct GameRecordpracticeProto : PostProto<GameRecordpracticeProto> {
    using Reply = RetGameRecordpracticeProto;
    static constexpr const char* Api = "/api_v2/game/recordpractice";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Count = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("Count", s.Count);
    }
};

struct GameRecordpracticeaddProto : PostProto<GameRecordpracticeaddProto> {
    using Reply = RetGameRecordpracticeaddProto;
    static constexpr const char* Api = "/api_v2/game/recordpracticeadd";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Beats = 0;
    int32_t Rhythm = 0;
    int32_t Bpm = 0;
    int32_t Time = 0;
    int32_t EarlyCount = 0;
    int32_t LateCount = 0;
    int32_t RightCount = 0;
    int32_t MissCount = 0;
    float Accuracy = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("Beats", s.Beats);
        v("Rhythm", s.Rhythm);
        v("Bpm", s.Bpm);
        v("Time", s.Time);
        v("EarlyCount", s.EarlyCount);
        v("LateCount", s.LateCount);
        v("RightCount", s.RightCount);
        v("MissCount", s.MissCount);
        v("Accuracy", s.Accuracy);
    }
};

struct GameRecordworkaddProto : PostProto<GameRecordworkaddProto> {
    using Reply = RetGameRecordworkaddProto;
    static constexpr const char* Api = "/api_v2/game/recordworkadd";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t OperationId = 0;
    int32_t EarlyCount = 0;
    int32_t LateCount = 0;
    int32_t RightCount = 0;
    int32_t MissCount = 0;
    float Accuracy = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("OperationId", s.OperationId);
        v("EarlyCount", s.EarlyCount);
        v("LateCount", s.LateCount);
        v("RightCount", s.RightCount);
        v("MissCount", s.MissCount);
        v("Accuracy", s.Accuracy);
    }
};

struct GameWorklistProto : PostProto<GameWorklistProto> {
    using Reply = RetGameWorklistProto;
    static constexpr const char* Api = "/api_v2/game/worklist";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct StatisticsRecordProto : PostProto<StatisticsRecordProto> {
    using Reply = RetStatisticsRecordProto;
    static constexpr const char* Api = "/api_v2/statistics/record";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
    }
};

struct StatisticsRecordaddProto : PostProto<StatisticsRecordaddProto> {
    using Reply = RetStatisticsRecordaddProto;
    static constexpr const char* Api = "/api_v2/statistics/recoredadd";
    static constexpr bool ShowLoading = true;
    int32_t UserId = 0;
    int32_t Beats = 0;
    int32_t Rhythm = 0;
    int32_t Bpm = 0;
    int32_t Count = 0;
    int32_t Time = 0;
    int32_t EarlyCount = 0;
    int32_t LateCount = 0;
    int32_t RightCount = 0;
    int32_t MissCount = 0;
    float Accruacy = 0;

    template<class S, class V>
    static void Fields(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("Beats", s.Beats);
        v("Rhythm", s.Rhythm);
        v("Bpm", s.Bpm);
        v("Count", s.Count);
        v("Time", s.Time);
        v("EarlyCount", s.EarlyCount);
        v("LateCount", s.LateCount);
        v("RightCount", s.RightCount);
        v("MissCount", s.MissCount);
        v("Accruacy", s.Accruacy);
    }
};

} // namespace rp
