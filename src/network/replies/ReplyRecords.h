#pragma once
// Reply records of the web API, named after their calls. Each GetEntity reads the inner JSON text
// and calls onComplete exactly once; a reply that lacks a needed member throws ReplyError.
// RP_MEMBERS (engine/MemberList.h) declares a record's members once, in order, under their own
// names: (Type, Name) for a member read under that name, (Type, Name, "wire_name") for one the
// reply spells otherwise, (Type, Name, reply::NotInReply) for one the reply does not carry, and
// (reply::List<Item>, Name, reply::ByKey or reply::InOrder) for a list whose length is the integer
// member before it. StatusReply and PlainReply read every record through that list (a status
// reply's IsSuccess and MsgCode come from the base). List items declare their members with
// RP_FIELDS under the reply's spelling. reply::EachMember walks a record's members.

#include "network/replies/ReplyReader.h"
#include "engine/MemberList.h"
#include "session/MusicItem.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rp {

struct RetAccountLogonProto : StatusReply<RetAccountLogonProto> {
    RP_MEMBERS((int32_t, UserId), (std::optional<std::string>, OpenId), (std::optional<std::string>, AppleId),
               (std::optional<std::string>, Mobile), (std::optional<std::string>, Pwd),
               (std::optional<std::string>, NickName), (std::optional<std::string>, ImgHead), (int32_t, Score),
               (int64_t, Time), (bool, IsBind), (std::optional<std::string>, DeviceId),
               (std::optional<std::string>, ImgBg), (std::optional<std::string>, ImgPet))
};

struct RetAccoutRegProto : StatusReply<RetAccoutRegProto> {
    RP_MEMBERS((int32_t, UserId), (std::optional<std::string>, OpenId), (std::optional<std::string>, Mobile),
               (std::optional<std::string>, NickName), (std::optional<std::string>, ImgHead), (int32_t, Score),
               (int64_t, Time), (bool, IsBind), (std::optional<std::string>, DeviceId),
               (std::optional<std::string>, ImgBg), (std::optional<std::string>, ImgPet))
};

// Adds no members, so the inherited empty list serves. {"IsSuccess":"0","MsgCode":"7"} gives false
// and 7; with "1" nothing after IsSuccess is looked at.
struct RetAccountResetProto : StatusReply<RetAccountResetProto> {};

struct RetAccountDeleteProto : StatusReply<RetAccountDeleteProto> {};

// A type of its own although it is empty: UserBindProto names it as its Reply, and the callback of
// GetEntity takes exactly this type.
struct RetUserBindProto : StatusReply<RetUserBindProto> {};

struct RetStatisticsRecordaddProto : StatusReply<RetStatisticsRecordaddProto> {};

struct RetSmsProto : StatusReply<RetSmsProto> {
    RP_MEMBERS((int32_t, SmsCode))
};

struct RetSmsEditPwProto : StatusReply<RetSmsEditPwProto> {
    RP_MEMBERS((int32_t, SmsCode))
};

struct RetStoreBuyProto : StatusReply<RetStoreBuyProto> {
    RP_MEMBERS((int32_t, Score))
};

struct RetGameRecordpracticeaddProto : StatusReply<RetGameRecordpracticeaddProto> {
    RP_MEMBERS((int32_t, Score))
};

struct RetGameRecordaddProto : StatusReply<RetGameRecordaddProto> {
    RP_MEMBERS((int32_t, Score), (int32_t, GameProgress))
};

struct RetGameRecordworkaddProto : StatusReply<RetGameRecordworkaddProto> {
    RP_MEMBERS((int32_t, Score), (bool, Complete))
};

struct RetDealProto : StatusReply<RetDealProto> {
    RP_MEMBERS((std::optional<std::string>, ImgDeal))
};

struct RetUserUpdateinfoProto : StatusReply<RetUserUpdateinfoProto> {
    RP_MEMBERS((std::optional<std::string>, ImgHead))
};

struct RetUserGetinfoProto : StatusReply<RetUserGetinfoProto> {
    RP_MEMBERS((int32_t, OpenId), (std::optional<std::string>, Mobile), (std::optional<std::string>, NickName),
               (std::optional<std::string>, ImgHead))
};

struct RetVideoProto : StatusReply<RetVideoProto> {
    RP_MEMBERS((std::optional<std::string>, VideoUrl))
};

struct RetInitProto : PlainReply<RetInitProto> {
    RP_MEMBERS((uint16_t, InnerVersion), (int64_t, ServerTime), (std::optional<std::string>, SourceUrl),
               (std::optional<std::string>, TDAppId), (bool, IsOpenTD), (int32_t, PayServerNo),
               (std::optional<std::string>, StoreAddress, reply::NotInReply))
};

struct RetGameRecordTotalProto : PlainReply<RetGameRecordTotalProto> {
    RP_MEMBERS((int32_t, TotalHits, "totalHits"), (int32_t, TotalTime, "totalTime"))
};

struct RetMusicInfoPackageProto : PlainReply<RetMusicInfoPackageProto> {
    RP_MEMBERS((int32_t, MusicId, "music_id"), (std::optional<std::string>, MusicName, "music_name"),
               (std::optional<std::string>, MidiFileUrl, "midi_file_url"),
               (std::optional<std::string>, MusicFileUrl, "music_file_url"))
};

// The text is not even parsed, so malformed JSON raises no ReplyError and the callback receives a
// default record.
struct RetMidiSettingSetProto : UnreadReply<RetMidiSettingSetProto> {};

struct RetMusicRecordingProto : UnreadReply<RetMusicRecordingProto> {};

struct RetCourseLevelProto : PlainReply<RetCourseLevelProto, reply::NonObject::ReadsAsEmpty> {
    struct MusicItem {
        RP_FIELDS((int32_t, levelId), (bool, unlock))
    };

    RP_MEMBERS((int32_t, Size, "size"), (reply::List<MusicItem>, CourseList, reply::ByKey))
};

struct RetCourseListPackageProto : PlainReply<RetCourseListPackageProto, reply::NonObject::ReadsAsEmpty> {
    struct CourseItem {
        RP_FIELDS((int32_t, courseLevelId), (std::optional<std::string>, courseName), (int32_t, serialNumber),
                  (int32_t, courseId), (bool, canPlay), (bool, unlock))
    };

    RP_MEMBERS((int32_t, MsgCode, reply::NotInReply), (int32_t, Size, "size"),
               (reply::List<CourseItem>, CourseList, reply::ByKey))
};

struct RetMusicListPackageProto : PlainReply<RetMusicListPackageProto, reply::NonObject::ReadsAsEmpty> {
    // The session keeps the chosen song as this same record.
    using MusicItem = rp::MusicItem;

    RP_MEMBERS((int32_t, MsgCode, reply::NotInReply), (int32_t, Size, "size"),
               (reply::List<MusicItem>, MusicList, reply::ByKey))
};

struct RetGameRecordProto : PlainReply<RetGameRecordProto> {
    struct GameRecord {
        RP_FIELDS((float, bpm), (int32_t, count), (int32_t, courseId), (int32_t, fraction), (int32_t, hits),
                  (std::optional<std::string>, musicName), (int32_t, passRate), (int32_t, time))
    };

    RP_MEMBERS((int32_t, Size, "size"), (reply::List<GameRecord>, RecordList, reply::ByKey))
};

struct RetMusicRankProto : PlainReply<RetMusicRankProto> {
    struct RankItem {
        RP_FIELDS((bool, dummy), (std::optional<std::string>, name), (int32_t, passRate), (int32_t, rankPosition),
                  (int32_t, uid), (int32_t, fraction))
    };

    RP_MEMBERS((int32_t, Size, "size"), (reply::List<RankItem>, RankList, reply::ByKey))
};

struct RetRankingUserProto : PlainReply<RetRankingUserProto> {
    struct RankingItem {
        RP_FIELDS((int32_t, uid), (std::optional<std::string>, name), (std::optional<std::string>, courseName),
                  (int32_t, maxCarnetValue), (int32_t, rankPosition), (int32_t, fraction), (int32_t, levelId))
    };

    RP_MEMBERS((int32_t, Size, "size"), (reply::List<RankingItem>, CurrRankingList, reply::ByKey))
};

struct RetGameListProto : PlainReply<RetGameListProto> {
    struct GameItem {
        RP_FIELDS((int32_t, GameId), (std::optional<std::string>, GameName), (std::optional<std::string>, GameDesc),
                  (std::optional<std::string>, GameImg), (int32_t, GameProgress), (int32_t, GameType))
    };

    RP_MEMBERS((int32_t, GameCount), (reply::List<GameItem>, GameList, reply::InOrder))
};

struct RetGameDetailProto : PlainReply<RetGameDetailProto> {
    struct LevelItem {
        RP_FIELDS((int32_t, LevelId), (int32_t, LevelScore), (bool, LevelPass))
    };

    RP_MEMBERS((int32_t, LevelCount), (reply::List<LevelItem>, LevelList, reply::InOrder))
};

struct RetGameWorklistProto : PlainReply<RetGameWorklistProto> {
    struct WorkItem {
        RP_FIELDS((int32_t, WorkId), (int32_t, WorkBeats), (int32_t, WorkBpm), (int32_t, WorkRhythm),
                  (int32_t, WorkTime), (bool, WorkPass))
    };

    RP_MEMBERS((int32_t, WorkCount), (reply::List<WorkItem>, WorkList, reply::InOrder))
};

struct RetMessageContactwayProto : PlainReply<RetMessageContactwayProto> {
    struct Contactway {
        RP_FIELDS((int32_t, Type), (std::optional<std::string>, Contact))
    };

    RP_MEMBERS((int32_t, Count), (reply::List<Contactway>, ContactwayItemList, reply::InOrder))
};

struct RetMessageListProto : PlainReply<RetMessageListProto> {
    struct MessageItem {
        RP_FIELDS((int32_t, MessageId), (std::optional<std::string>, Title), (std::optional<std::string>, Content))
    };

    RP_MEMBERS((int32_t, MessageCount), (reply::List<MessageItem>, CurrMessageList, reply::InOrder))
};

struct RetStoreListProto : PlainReply<RetStoreListProto> {
    struct CargoItem {
        RP_FIELDS((int32_t, CargoId), (int32_t, CargoOrder), (std::optional<std::string>, CargoName),
                  (std::optional<std::string>, CargoDesc), (std::optional<std::string>, CargoImg),
                  (int32_t, CargoPrice), (bool, CargoOwned))
    };

    // The account's points now; older servers leave it out.
    RP_MEMBERS((int32_t, CargoCount), (reply::List<CargoItem>, CargoList, reply::InOrder),
               (std::optional<int32_t>, Score))
};

struct RetUserPackageProto : PlainReply<RetUserPackageProto> {
    struct GoodsItem {
        RP_FIELDS((int32_t, GoodsId), (int32_t, GoodsType), (std::optional<std::string>, GoodsName),
                  (std::optional<std::string>, GoodsDesc), (std::optional<std::string>, GoodsThumb),
                  (std::optional<std::string>, GoodsImg), (bool, GoodsOwned))
    };

    RP_MEMBERS((int32_t, GoodsCount), (reply::List<GoodsItem>, GoodsList, reply::InOrder))
};

struct RetGameRecordpracticeProto : PlainReply<RetGameRecordpracticeProto> {
    struct GameRecord {
        RP_FIELDS((int32_t, RecordId), (int32_t, RecordBeats), (int32_t, RecordRhythm), (int32_t, RecordBpm),
                  (int32_t, RecordCount), (int32_t, RecordTime), (float, RecordAccuracy), (int32_t, RecordAddTime))
    };

    RP_MEMBERS((int64_t, TotalCount), (int64_t, TotalTime), (int32_t, RecordCount),
               (reply::List<GameRecord>, RecordList, reply::InOrder))
};

struct RetStatisticsRecordProto : PlainReply<RetStatisticsRecordProto> {
    struct StatistiscRecord {
        RP_FIELDS((int32_t, Id), (int32_t, Beats), (int32_t, Rhythm), (int32_t, Bpm), (int64_t, Count), (int64_t, Time),
                  (float, Accruacy))
    };

    RP_MEMBERS((int64_t, TotalCount), (int64_t, TotalTime), (int32_t, RecordCount),
               (reply::List<StatistiscRecord>, CurrRecordList, reply::InOrder))
};

// "delayValue" may be absent: the delay is then 0.
struct RetMidiSettingGetProto {
    RP_MEMBERS((int32_t, DelayValue))
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetMidiSettingGetProto&)>& onComplete);
};

// The records screen's charts: minutes of each of the last 30 days (oldest first), the last runs
// (oldest first) and the streak of days practised. Its lists are JSON arrays, read by its own
// reader; a day or run that cannot be read is an error like any other member.
struct RetGameProgressProto {
    struct Day {
        std::string Date;
        float Minutes = 0;
    };
    struct Session {
        int64_t At = 0;
        bool Song = true; // else a metronome exercise
        float Accuracy = 0;
        std::optional<float> TimingMean;
    };
    std::vector<Day> Days;
    std::vector<Session> Sessions;
    int32_t Streak = 0;

    template<class S, class V>
    static void Members(S&, V&&)
    {}
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetGameProgressProto&)>& onComplete);
};

} // namespace rp
