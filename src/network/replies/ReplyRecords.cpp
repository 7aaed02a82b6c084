#include "network/replies/ReplyRecords.h"

namespace rp {

void RetAccountLogonProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccountLogonProto&)>& onComplete)
{
    RetAccountLogonProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.UserId = reply::Int(j, "UserId");
            r.OpenId = reply::String(j, "OpenId");
            r.AppleId = reply::String(j, "AppleId");
            r.Mobile = reply::String(j, "Mobile");
            r.Pwd = reply::String(j, "Pwd");
            r.NickName = reply::String(j, "NickName");
            r.ImgHead = reply::String(j, "ImgHead");
            r.Score = reply::Int(j, "Score");
            r.Time = reply::Number(j, "Time");
            r.IsBind = reply::Flag(j, "IsBind");
            r.DeviceId = reply::String(j, "DeviceId");
            r.ImgBg = reply::String(j, "ImgBg");
            r.ImgPet = reply::String(j, "ImgPet");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetAccoutRegProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccoutRegProto&)>& onComplete)
{
    RetAccoutRegProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.UserId = reply::Int(j, "UserId");
            r.OpenId = reply::String(j, "OpenId");
            r.Mobile = reply::String(j, "Mobile");
            r.NickName = reply::String(j, "NickName");
            r.ImgHead = reply::String(j, "ImgHead");
            r.Score = reply::Int(j, "Score");
            r.Time = reply::Number(j, "Time");
            r.IsBind = reply::Flag(j, "IsBind");
            r.DeviceId = reply::String(j, "DeviceId");
            r.ImgBg = reply::String(j, "ImgBg");
            r.ImgPet = reply::String(j, "ImgPet");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetAccountResetProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccountResetProto&)>& onComplete)
{
    RetAccountResetProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (!r.IsSuccess)
            r.MsgCode = reply::Int(j, "MsgCode");
    }
    onComplete(r);
}

void RetAccountDeleteProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccountDeleteProto&)>& onComplete)
{
    RetAccountDeleteProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (!r.IsSuccess)
            r.MsgCode = reply::Int(j, "MsgCode");
    }
    onComplete(r);
}

void RetUserBindProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserBindProto&)>& onComplete)
{
    RetUserBindProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (!r.IsSuccess)
            r.MsgCode = reply::Int(j, "MsgCode");
    }
    onComplete(r);
}

void RetStatisticsRecordaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetStatisticsRecordaddProto&)>& onComplete)
{
    RetStatisticsRecordaddProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (!r.IsSuccess)
            r.MsgCode = reply::Int(j, "MsgCode");
    }
    onComplete(r);
}

void RetSmsProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetSmsProto&)>& onComplete)
{
    RetSmsProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.SmsCode = reply::Int(j, "SmsCode");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetSmsEditPwProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetSmsEditPwProto&)>& onComplete)
{
    RetSmsEditPwProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.SmsCode = reply::Int(j, "SmsCode");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetStoreBuyProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetStoreBuyProto&)>& onComplete)
{
    RetStoreBuyProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.Score = reply::Int(j, "Score");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetGameRecordpracticeaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordpracticeaddProto&)>& onComplete)
{
    RetGameRecordpracticeaddProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.Score = reply::Int(j, "Score");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetGameRecordaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordaddProto&)>& onComplete)
{
    RetGameRecordaddProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.Score = reply::Int(j, "Score");
            r.GameProgress = reply::Int(j, "GameProgress");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetGameRecordworkaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordworkaddProto&)>& onComplete)
{
    RetGameRecordworkaddProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.Score = reply::Int(j, "Score");
            r.Complete = reply::Flag(j, "Complete");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetDealProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetDealProto&)>& onComplete)
{
    RetDealProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.ImgDeal = reply::String(j, "ImgDeal");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetUserUpdateinfoProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserUpdateinfoProto&)>& onComplete)
{
    RetUserUpdateinfoProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.ImgHead = reply::String(j, "ImgHead");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetUserGetinfoProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserGetinfoProto&)>& onComplete)
{
    RetUserGetinfoProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.OpenId = reply::Int(j, "OpenId");
            r.Mobile = reply::String(j, "Mobile");
            r.NickName = reply::String(j, "NickName");
            r.ImgHead = reply::String(j, "ImgHead");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetVideoProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetVideoProto&)>& onComplete)
{
    RetVideoProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.IsSuccess = reply::Flag(j, "IsSuccess");
        if (r.IsSuccess) {
            r.VideoUrl = reply::String(j, "VideoUrl");
        } else {
            r.MsgCode = reply::Int(j, "MsgCode");
        }
    }
    onComplete(r);
}

void RetInitProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetInitProto&)>& onComplete)
{
    RetInitProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.InnerVersion = reply::UShort(j, "InnerVersion");
        r.ServerTime = reply::Number(j, "ServerTime");
        r.SourceUrl = reply::String(j, "SourceUrl");
        r.TDAppId = reply::String(j, "TDAppId");
        r.IsOpenTD = reply::Flag(j, "IsOpenTD");
        r.PayServerNo = reply::Int(j, "PayServerNo");
    }
    onComplete(r);
}

void RetGameRecordTotalProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordTotalProto&)>& onComplete)
{
    RetGameRecordTotalProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.TotalHits = reply::Int(j, "totalHits");
        r.TotalTime = reply::Int(j, "totalTime");
    }
    onComplete(r);
}

void RetMusicInfoPackageProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMusicInfoPackageProto&)>& onComplete)
{
    RetMusicInfoPackageProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.MusicId = reply::Int(j, "music_id");
        r.MusicName = reply::String(j, "music_name");
        r.MidiFileUrl = reply::String(j, "midi_file_url");
        r.MusicFileUrl = reply::String(j, "music_file_url");
    }
    onComplete(r);
}

void RetMidiSettingSetProto::GetEntity(const std::optional<std::string>&, const std::function<void(const RetMidiSettingSetProto&)>& onComplete)
{
    onComplete(RetMidiSettingSetProto{});
}

void RetMusicRecordingProto::GetEntity(const std::optional<std::string>&, const std::function<void(const RetMusicRecordingProto&)>& onComplete)
{
    onComplete(RetMusicRecordingProto{});
}

void RetCourseLevelProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetCourseLevelProto&)>& onComplete)
{
    RetCourseLevelProto r;
    const auto j = reply::Parse(value);
    if (j.is_object())
        reply::Keyed(j, r.Size, r.CourseList);
    onComplete(r);
}

void RetCourseListPackageProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetCourseListPackageProto&)>& onComplete)
{
    RetCourseListPackageProto r;
    const auto j = reply::Parse(value);
    if (j.is_object())
        reply::Keyed(j, r.Size, r.CourseList);
    onComplete(r);
}

void RetMusicListPackageProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMusicListPackageProto&)>& onComplete)
{
    RetMusicListPackageProto r;
    const auto j = reply::Parse(value);
    if (j.is_object())
        reply::Keyed(j, r.Size, r.MusicList);
    onComplete(r);
}

void RetGameRecordProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordProto&)>& onComplete)
{
    RetGameRecordProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null())
        reply::Keyed(j, r.Size, r.RecordList);
    onComplete(r);
}

void RetMusicRankProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMusicRankProto&)>& onComplete)
{
    RetMusicRankProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null())
        reply::Keyed(j, r.Size, r.RankList);
    onComplete(r);
}

void RetRankingUserProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetRankingUserProto&)>& onComplete)
{
    RetRankingUserProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null())
        reply::Keyed(j, r.Size, r.CurrRankingList);
    onComplete(r);
}

void RetGameListProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameListProto&)>& onComplete)
{
    RetGameListProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "GameCount", r.GameCount, r.GameList);
    }
    onComplete(r);
}

void RetGameDetailProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameDetailProto&)>& onComplete)
{
    RetGameDetailProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "LevelCount", r.LevelCount, r.LevelList);
    }
    onComplete(r);
}

void RetGameWorklistProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameWorklistProto&)>& onComplete)
{
    RetGameWorklistProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "WorkCount", r.WorkCount, r.WorkList);
    }
    onComplete(r);
}

void RetMessageContactwayProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMessageContactwayProto&)>& onComplete)
{
    RetMessageContactwayProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "Count", r.Count, r.ContactwayItemList);
    }
    onComplete(r);
}

void RetMessageListProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMessageListProto&)>& onComplete)
{
    RetMessageListProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "MessageCount", r.MessageCount, r.CurrMessageList);
    }
    onComplete(r);
}

void RetStoreListProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetStoreListProto&)>& onComplete)
{
    RetStoreListProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "CargoCount", r.CargoCount, r.CargoList);
    }
    onComplete(r);
}

void RetUserPackageProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserPackageProto&)>& onComplete)
{
    RetUserPackageProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "GoodsCount", r.GoodsCount, r.GoodsList);
    }
    onComplete(r);
}

void RetGameRecordpracticeProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordpracticeProto&)>& onComplete)
{
    RetGameRecordpracticeProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.TotalCount = reply::Number(j, "TotalCount");
        r.TotalTime = reply::Number(j, "TotalTime");
        reply::Positional(j, "RecordCount", r.RecordCount, r.RecordList);
    }
    onComplete(r);
}

void RetStatisticsRecordProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetStatisticsRecordProto&)>& onComplete)
{
    RetStatisticsRecordProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        r.TotalCount = reply::Number(j, "TotalCount");
        r.TotalTime = reply::Number(j, "TotalTime");
        reply::Positional(j, "RecordCount", r.RecordCount, r.CurrRecordList);
    }
    onComplete(r);
}

void RetMidiSettingGetProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMidiSettingGetProto&)>& onComplete)
{
    RetMidiSettingGetProto r;
    const auto j = reply::Parse(value);
    if (j.is_object() && j.contains("delayValue"))
        r.DelayValue = reply::Int(j, "delayValue");
    onComplete(r);
}

} // namespace rp
