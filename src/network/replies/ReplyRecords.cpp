#include "network/replies/ReplyRecords.h"

namespace rp {

void RetAccountLogonProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccountLogonProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetAccountLogonProto>(value));
}

void RetAccoutRegProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccoutRegProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetAccoutRegProto>(value));
}

void RetAccountResetProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccountResetProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetAccountResetProto>(value));
}

void RetAccountDeleteProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetAccountDeleteProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetAccountDeleteProto>(value));
}

void RetUserBindProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserBindProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetUserBindProto>(value));
}

void RetStatisticsRecordaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetStatisticsRecordaddProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetStatisticsRecordaddProto>(value));
}

void RetSmsProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetSmsProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetSmsProto>(value));
}

void RetSmsEditPwProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetSmsEditPwProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetSmsEditPwProto>(value));
}

void RetStoreBuyProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetStoreBuyProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetStoreBuyProto>(value));
}

void RetGameRecordpracticeaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordpracticeaddProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetGameRecordpracticeaddProto>(value));
}

void RetGameRecordaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordaddProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetGameRecordaddProto>(value));
}

void RetGameRecordworkaddProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordworkaddProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetGameRecordworkaddProto>(value));
}

void RetDealProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetDealProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetDealProto>(value));
}

void RetUserUpdateinfoProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserUpdateinfoProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetUserUpdateinfoProto>(value));
}

void RetUserGetinfoProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetUserGetinfoProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetUserGetinfoProto>(value));
}

void RetVideoProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetVideoProto&)>& onComplete)
{
    onComplete(reply::ReadStatus<RetVideoProto>(value));
}

void RetInitProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetInitProto&)>& onComplete)
{
    onComplete(reply::ReadPlain<RetInitProto>(value));
}

void RetGameRecordTotalProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetGameRecordTotalProto&)>& onComplete)
{
    onComplete(reply::ReadPlain<RetGameRecordTotalProto>(value));
}

void RetMusicInfoPackageProto::GetEntity(const std::optional<std::string>& value, const std::function<void(const RetMusicInfoPackageProto&)>& onComplete)
{
    onComplete(reply::ReadPlain<RetMusicInfoPackageProto>(value));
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
