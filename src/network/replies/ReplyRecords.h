#pragma once
// Reply records of the web API, named after their calls. Each GetEntity reads the inner JSON text
// and calls onComplete exactly once; a reply that lacks a needed member throws ReplyError.
// Members(s, v) lists a record's members once, in declaration order, under their own names:
// v("Name", s.Name) for a member read under that name, v("Name", s.Name, "wire_name") for one the
// reply spells otherwise, v("Name", s.Name, reply::NotInReply) for one the reply does not carry.
// StatusReply and PlainReply read their records through that list (a status reply's IsSuccess and
// MsgCode come from the base); records with lists read them in their own GetEntity. List items
// name their members with Fields(s, v) under the reply's spelling. reply::EachMember walks them all.

#include "network/replies/ReplyReader.h"
#include "session/MusicItem.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rp {

struct RetAccountLogonProto : StatusReply<RetAccountLogonProto> {
    int32_t UserId = 0;
    std::optional<std::string> OpenId;
    std::optional<std::string> AppleId;
    std::optional<std::string> Mobile;
    std::optional<std::string> Pwd;
    std::optional<std::string> NickName;
    std::optional<std::string> ImgHead;
    int32_t Score = 0;
    int64_t Time = 0;
    bool IsBind = false;
    std::optional<std::string> DeviceId;
    std::optional<std::string> ImgBg;
    std::optional<std::string> ImgPet;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("OpenId", s.OpenId);
        v("AppleId", s.AppleId);
        v("Mobile", s.Mobile);
        v("Pwd", s.Pwd);
        v("NickName", s.NickName);
        v("ImgHead", s.ImgHead);
        v("Score", s.Score);
        v("Time", s.Time);
        v("IsBind", s.IsBind);
        v("DeviceId", s.DeviceId);
        v("ImgBg", s.ImgBg);
        v("ImgPet", s.ImgPet);
    }
};

struct RetAccoutRegProto : StatusReply<RetAccoutRegProto> {
    int32_t UserId = 0;
    std::optional<std::string> OpenId;
    std::optional<std::string> Mobile;
    std::optional<std::string> NickName;
    std::optional<std::string> ImgHead;
    int32_t Score = 0;
    int64_t Time = 0;
    bool IsBind = false;
    std::optional<std::string> DeviceId;
    std::optional<std::string> ImgBg;
    std::optional<std::string> ImgPet;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("UserId", s.UserId);
        v("OpenId", s.OpenId);
        v("Mobile", s.Mobile);
        v("NickName", s.NickName);
        v("ImgHead", s.ImgHead);
        v("Score", s.Score);
        v("Time", s.Time);
        v("IsBind", s.IsBind);
        v("DeviceId", s.DeviceId);
        v("ImgBg", s.ImgBg);
        v("ImgPet", s.ImgPet);
    }
};

struct RetAccountResetProto : StatusReply<RetAccountResetProto> {};

struct RetAccountDeleteProto : StatusReply<RetAccountDeleteProto> {};

struct RetUserBindProto : StatusReply<RetUserBindProto> {};

struct RetStatisticsRecordaddProto : StatusReply<RetStatisticsRecordaddProto> {};

struct RetSmsProto : StatusReply<RetSmsProto> {
    int32_t SmsCode = 0;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("SmsCode", s.SmsCode);
    }
};

struct RetSmsEditPwProto : StatusReply<RetSmsEditPwProto> {
    int32_t SmsCode = 0;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("SmsCode", s.SmsCode);
    }
};

struct RetStoreBuyProto : StatusReply<RetStoreBuyProto> {
    int32_t Score = 0;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Score", s.Score);
    }
};

struct RetGameRecordpracticeaddProto : StatusReply<RetGameRecordpracticeaddProto> {
    int32_t Score = 0;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Score", s.Score);
    }
};

struct RetGameRecordaddProto : StatusReply<RetGameRecordaddProto> {
    int32_t Score = 0;
    int32_t GameProgress = 0;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Score", s.Score);
        v("GameProgress", s.GameProgress);
    }
};

struct RetGameRecordworkaddProto : StatusReply<RetGameRecordworkaddProto> {
    int32_t Score = 0;
    bool Complete = false;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Score", s.Score);
        v("Complete", s.Complete);
    }
};

struct RetDealProto : StatusReply<RetDealProto> {
    std::optional<std::string> ImgDeal;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("ImgDeal", s.ImgDeal);
    }
};

struct RetUserUpdateinfoProto : StatusReply<RetUserUpdateinfoProto> {
    std::optional<std::string> ImgHead;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("ImgHead", s.ImgHead);
    }
};

struct RetUserGetinfoProto : StatusReply<RetUserGetinfoProto> {
    int32_t OpenId = 0;
    std::optional<std::string> Mobile;
    std::optional<std::string> NickName;
    std::optional<std::string> ImgHead;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("OpenId", s.OpenId);
        v("Mobile", s.Mobile);
        v("NickName", s.NickName);
        v("ImgHead", s.ImgHead);
    }
};

struct RetVideoProto : StatusReply<RetVideoProto> {
    std::optional<std::string> VideoUrl;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("VideoUrl", s.VideoUrl);
    }
};

struct RetInitProto : PlainReply<RetInitProto> {
    uint16_t InnerVersion = 0;
    int64_t ServerTime = 0;
    std::optional<std::string> SourceUrl;
    std::optional<std::string> TDAppId;
    bool IsOpenTD = false;
    int32_t PayServerNo = 0;
    std::optional<std::string> StoreAddress;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("InnerVersion", s.InnerVersion);
        v("ServerTime", s.ServerTime);
        v("SourceUrl", s.SourceUrl);
        v("TDAppId", s.TDAppId);
        v("IsOpenTD", s.IsOpenTD);
        v("PayServerNo", s.PayServerNo);
        v("StoreAddress", s.StoreAddress, reply::NotInReply);
    }
};

struct RetGameRecordTotalProto : PlainReply<RetGameRecordTotalProto> {
    int32_t TotalHits = 0;
    int32_t TotalTime = 0;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("TotalHits", s.TotalHits, "totalHits");
        v("TotalTime", s.TotalTime, "totalTime");
    }
};

struct RetMusicInfoPackageProto : PlainReply<RetMusicInfoPackageProto> {
    int32_t MusicId = 0;
    std::optional<std::string> MusicName;
    std::optional<std::string> MidiFileUrl;
    std::optional<std::string> MusicFileUrl;

    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("MusicId", s.MusicId, "music_id");
        v("MusicName", s.MusicName, "music_name");
        v("MidiFileUrl", s.MidiFileUrl, "midi_file_url");
        v("MusicFileUrl", s.MusicFileUrl, "music_file_url");
    }
};

struct RetMidiSettingSetProto : UnreadReply<RetMidiSettingSetProto> {};

struct RetMusicRecordingProto : UnreadReply<RetMusicRecordingProto> {};

struct RetCourseLevelProto {
    struct MusicItem {
        int32_t levelId = 0;
        bool unlock = false;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("levelId", s.levelId);
            v("unlock", s.unlock);
        }
    };

    int32_t Size = 0;
    std::optional<std::vector<MusicItem>> CourseList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Size", s.Size);
        v("CourseList", s.CourseList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetCourseLevelProto&)>& onComplete);
};

struct RetCourseListPackageProto {
    struct CourseItem {
        int32_t courseLevelId = 0;
        std::optional<std::string> courseName;
        int32_t serialNumber = 0;
        int32_t courseId = 0;
        bool canPlay = false;
        bool unlock = false;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("courseLevelId", s.courseLevelId);
            v("courseName", s.courseName);
            v("serialNumber", s.serialNumber);
            v("courseId", s.courseId);
            v("canPlay", s.canPlay);
            v("unlock", s.unlock);
        }
    };

    int32_t MsgCode = 0;
    int32_t Size = 0;
    std::optional<std::vector<CourseItem>> CourseList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("MsgCode", s.MsgCode);
        v("Size", s.Size);
        v("CourseList", s.CourseList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetCourseListPackageProto&)>& onComplete);
};

struct RetMusicListPackageProto {
    // The session keeps the chosen song as this same record.
    using MusicItem = rp::MusicItem;

    int32_t MsgCode = 0;
    int32_t Size = 0;
    std::optional<std::vector<MusicItem>> MusicList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("MsgCode", s.MsgCode);
        v("Size", s.Size);
        v("MusicList", s.MusicList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetMusicListPackageProto&)>& onComplete);
};

struct RetGameRecordProto {
    struct GameRecord {
        float bpm = 0;
        int32_t count = 0;
        int32_t courseId = 0;
        int32_t fraction = 0;
        int32_t hits = 0;
        std::optional<std::string> musicName;
        int32_t passRate = 0;
        int32_t time = 0;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("bpm", s.bpm);
            v("count", s.count);
            v("courseId", s.courseId);
            v("fraction", s.fraction);
            v("hits", s.hits);
            v("musicName", s.musicName);
            v("passRate", s.passRate);
            v("time", s.time);
        }
    };

    int32_t Size = 0;
    std::optional<std::vector<GameRecord>> RecordList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Size", s.Size);
        v("RecordList", s.RecordList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetGameRecordProto&)>& onComplete);
};

struct RetMusicRankProto {
    struct RankItem {
        bool dummy = false;
        std::optional<std::string> name;
        int32_t passRate = 0;
        int32_t rankPosition = 0;
        int32_t uid = 0;
        int32_t fraction = 0;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("dummy", s.dummy);
            v("name", s.name);
            v("passRate", s.passRate);
            v("rankPosition", s.rankPosition);
            v("uid", s.uid);
            v("fraction", s.fraction);
        }
    };

    int32_t Size = 0;
    std::optional<std::vector<RankItem>> RankList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Size", s.Size);
        v("RankList", s.RankList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetMusicRankProto&)>& onComplete);
};

struct RetRankingUserProto {
    struct RankingItem {
        int32_t uid = 0;
        std::optional<std::string> name;
        std::optional<std::string> courseName;
        int32_t maxCarnetValue = 0;
        int32_t rankPosition = 0;
        int32_t fraction = 0;
        int32_t levelId = 0;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("uid", s.uid);
            v("name", s.name);
            v("courseName", s.courseName);
            v("maxCarnetValue", s.maxCarnetValue);
            v("rankPosition", s.rankPosition);
            v("fraction", s.fraction);
            v("levelId", s.levelId);
        }
    };

    int32_t Size = 0;
    std::optional<std::vector<RankingItem>> CurrRankingList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Size", s.Size);
        v("CurrRankingList", s.CurrRankingList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetRankingUserProto&)>& onComplete);
};

struct RetGameListProto {
    struct GameItem {
        int32_t GameId = 0;
        std::optional<std::string> GameName;
        std::optional<std::string> GameDesc;
        std::optional<std::string> GameImg;
        int32_t GameProgress = 0;
        int32_t GameType = 0;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("GameId", s.GameId);
            v("GameName", s.GameName);
            v("GameDesc", s.GameDesc);
            v("GameImg", s.GameImg);
            v("GameProgress", s.GameProgress);
            v("GameType", s.GameType);
        }
    };

    int32_t GameCount = 0;
    std::optional<std::vector<GameItem>> GameList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("GameCount", s.GameCount);
        v("GameList", s.GameList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetGameListProto&)>& onComplete);
};

struct RetGameDetailProto {
    struct LevelItem {
        int32_t LevelId = 0;
        int32_t LevelScore = 0;
        bool LevelPass = false;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("LevelId", s.LevelId);
            v("LevelScore", s.LevelScore);
            v("LevelPass", s.LevelPass);
        }
    };

    int32_t LevelCount = 0;
    std::optional<std::vector<LevelItem>> LevelList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("LevelCount", s.LevelCount);
        v("LevelList", s.LevelList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetGameDetailProto&)>& onComplete);
};

struct RetGameWorklistProto {
    struct WorkItem {
        int32_t WorkId = 0;
        int32_t WorkBeats = 0;
        int32_t WorkBpm = 0;
        int32_t WorkRhythm = 0;
        int32_t WorkTime = 0;
        bool WorkPass = false;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("WorkId", s.WorkId);
            v("WorkBeats", s.WorkBeats);
            v("WorkBpm", s.WorkBpm);
            v("WorkRhythm", s.WorkRhythm);
            v("WorkTime", s.WorkTime);
            v("WorkPass", s.WorkPass);
        }
    };

    int32_t WorkCount = 0;
    std::optional<std::vector<WorkItem>> WorkList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("WorkCount", s.WorkCount);
        v("WorkList", s.WorkList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetGameWorklistProto&)>& onComplete);
};

struct RetMessageContactwayProto {
    struct Contactway {
        int32_t Type = 0;
        std::optional<std::string> Contact;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("Type", s.Type);
            v("Contact", s.Contact);
        }
    };

    int32_t Count = 0;
    std::optional<std::vector<Contactway>> ContactwayItemList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("Count", s.Count);
        v("ContactwayItemList", s.ContactwayItemList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetMessageContactwayProto&)>& onComplete);
};

struct RetMessageListProto {
    struct MessageItem {
        int32_t MessageId = 0;
        std::optional<std::string> Title;
        std::optional<std::string> Content;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("MessageId", s.MessageId);
            v("Title", s.Title);
            v("Content", s.Content);
        }
    };

    int32_t MessageCount = 0;
    std::optional<std::vector<MessageItem>> CurrMessageList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("MessageCount", s.MessageCount);
        v("CurrMessageList", s.CurrMessageList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetMessageListProto&)>& onComplete);
};

struct RetStoreListProto {
    struct CargoItem {
        int32_t CargoId = 0;
        int32_t CargoOrder = 0;
        std::optional<std::string> CargoName;
        std::optional<std::string> CargoDesc;
        std::optional<std::string> CargoImg;
        int32_t CargoPrice = 0;
        bool CargoOwned = false;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("CargoId", s.CargoId);
            v("CargoOrder", s.CargoOrder);
            v("CargoName", s.CargoName);
            v("CargoDesc", s.CargoDesc);
            v("CargoImg", s.CargoImg);
            v("CargoPrice", s.CargoPrice);
            v("CargoOwned", s.CargoOwned);
        }
    };

    int32_t CargoCount = 0;
    std::optional<std::vector<CargoItem>> CargoList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("CargoCount", s.CargoCount);
        v("CargoList", s.CargoList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetStoreListProto&)>& onComplete);
};

struct RetUserPackageProto {
    struct GoodsItem {
        int32_t GoodsId = 0;
        int32_t GoodsType = 0;
        std::optional<std::string> GoodsName;
        std::optional<std::string> GoodsDesc;
        std::optional<std::string> GoodsThumb;
        std::optional<std::string> GoodsImg;
        bool GoodsOwned = false;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("GoodsId", s.GoodsId);
            v("GoodsType", s.GoodsType);
            v("GoodsName", s.GoodsName);
            v("GoodsDesc", s.GoodsDesc);
            v("GoodsThumb", s.GoodsThumb);
            v("GoodsImg", s.GoodsImg);
            v("GoodsOwned", s.GoodsOwned);
        }
    };

    int32_t GoodsCount = 0;
    std::optional<std::vector<GoodsItem>> GoodsList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("GoodsCount", s.GoodsCount);
        v("GoodsList", s.GoodsList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetUserPackageProto&)>& onComplete);
};

struct RetGameRecordpracticeProto {
    struct GameRecord {
        int32_t RecordId = 0;
        int32_t RecordBeats = 0;
        int32_t RecordRhythm = 0;
        int32_t RecordBpm = 0;
        int32_t RecordCount = 0;
        int32_t RecordTime = 0;
        float RecordAccuracy = 0;
        int32_t RecordAddTime = 0;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("RecordId", s.RecordId);
            v("RecordBeats", s.RecordBeats);
            v("RecordRhythm", s.RecordRhythm);
            v("RecordBpm", s.RecordBpm);
            v("RecordCount", s.RecordCount);
            v("RecordTime", s.RecordTime);
            v("RecordAccuracy", s.RecordAccuracy);
            v("RecordAddTime", s.RecordAddTime);
        }
    };

    int64_t TotalCount = 0;
    int64_t TotalTime = 0;
    int32_t RecordCount = 0;
    std::optional<std::vector<GameRecord>> RecordList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("TotalCount", s.TotalCount);
        v("TotalTime", s.TotalTime);
        v("RecordCount", s.RecordCount);
        v("RecordList", s.RecordList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetGameRecordpracticeProto&)>& onComplete);
};

struct RetStatisticsRecordProto {
    struct StatistiscRecord {
        int32_t Id = 0;
        int32_t Beats = 0;
        int32_t Rhythm = 0;
        int32_t Bpm = 0;
        int64_t Count = 0;
        int64_t Time = 0;
        float Accruacy = 0;

        template<class S, class V>
        static void Fields(S& s, V&& v)
        {
            v("Id", s.Id);
            v("Beats", s.Beats);
            v("Rhythm", s.Rhythm);
            v("Bpm", s.Bpm);
            v("Count", s.Count);
            v("Time", s.Time);
            v("Accruacy", s.Accruacy);
        }
    };

    int64_t TotalCount = 0;
    int64_t TotalTime = 0;
    int32_t RecordCount = 0;
    std::optional<std::vector<StatistiscRecord>> CurrRecordList;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("TotalCount", s.TotalCount);
        v("TotalTime", s.TotalTime);
        v("RecordCount", s.RecordCount);
        v("CurrRecordList", s.CurrRecordList);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetStatisticsRecordProto&)>& onComplete);
};

// "delayValue" may be absent: the delay is then 0.
struct RetMidiSettingGetProto {
    int32_t DelayValue = 0;
    template<class S, class V>
    static void Members(S& s, V&& v)
    {
        v("DelayValue", s.DelayValue);
    }
    static void GetEntity(const std::optional<std::string>& value,
                          const std::function<void(const RetMidiSettingGetProto&)>& onComplete);
};

} // namespace rp
