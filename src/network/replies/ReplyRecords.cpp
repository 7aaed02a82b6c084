#include "network/replies/ReplyRecords.h"

namespace rp {

void RetCourseLevelProto::GetEntity(const std::optional<std::string>& value,
                                    const std::function<void(const RetCourseLevelProto&)>& onComplete)
{
    RetCourseLevelProto r;
    const auto j = reply::Parse(value);
    if (j.is_object()) reply::Keyed(j, r.Size, r.CourseList);
    onComplete(r);
}

void RetCourseListPackageProto::GetEntity(const std::optional<std::string>& value,
                                          const std::function<void(const RetCourseListPackageProto&)>& onComplete)
{
    RetCourseListPackageProto r;
    const auto j = reply::Parse(value);
    if (j.is_object()) reply::Keyed(j, r.Size, r.CourseList);
    onComplete(r);
}

void RetMusicListPackageProto::GetEntity(const std::optional<std::string>& value,
                                         const std::function<void(const RetMusicListPackageProto&)>& onComplete)
{
    RetMusicListPackageProto r;
    const auto j = reply::Parse(value);
    if (j.is_object()) reply::Keyed(j, r.Size, r.MusicList);
    onComplete(r);
}

void RetGameRecordProto::GetEntity(const std::optional<std::string>& value,
                                   const std::function<void(const RetGameRecordProto&)>& onComplete)
{
    RetGameRecordProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) reply::Keyed(j, r.Size, r.RecordList);
    onComplete(r);
}

void RetMusicRankProto::GetEntity(const std::optional<std::string>& value,
                                  const std::function<void(const RetMusicRankProto&)>& onComplete)
{
    RetMusicRankProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) reply::Keyed(j, r.Size, r.RankList);
    onComplete(r);
}

void RetRankingUserProto::GetEntity(const std::optional<std::string>& value,
                                    const std::function<void(const RetRankingUserProto&)>& onComplete)
{
    RetRankingUserProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) reply::Keyed(j, r.Size, r.CurrRankingList);
    onComplete(r);
}

void RetGameListProto::GetEntity(const std::optional<std::string>& value,
                                 const std::function<void(const RetGameListProto&)>& onComplete)
{
    RetGameListProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "GameCount", r.GameCount, r.GameList);
    }
    onComplete(r);
}

void RetGameDetailProto::GetEntity(const std::optional<std::string>& value,
                                   const std::function<void(const RetGameDetailProto&)>& onComplete)
{
    RetGameDetailProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "LevelCount", r.LevelCount, r.LevelList);
    }
    onComplete(r);
}

void RetGameWorklistProto::GetEntity(const std::optional<std::string>& value,
                                     const std::function<void(const RetGameWorklistProto&)>& onComplete)
{
    RetGameWorklistProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "WorkCount", r.WorkCount, r.WorkList);
    }
    onComplete(r);
}

void RetMessageContactwayProto::GetEntity(const std::optional<std::string>& value,
                                          const std::function<void(const RetMessageContactwayProto&)>& onComplete)
{
    RetMessageContactwayProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "Count", r.Count, r.ContactwayItemList);
    }
    onComplete(r);
}

void RetMessageListProto::GetEntity(const std::optional<std::string>& value,
                                    const std::function<void(const RetMessageListProto&)>& onComplete)
{
    RetMessageListProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "MessageCount", r.MessageCount, r.CurrMessageList);
    }
    onComplete(r);
}

void RetStoreListProto::GetEntity(const std::optional<std::string>& value,
                                  const std::function<void(const RetStoreListProto&)>& onComplete)
{
    RetStoreListProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "CargoCount", r.CargoCount, r.CargoList);
    }
    onComplete(r);
}

void RetUserPackageProto::GetEntity(const std::optional<std::string>& value,
                                    const std::function<void(const RetUserPackageProto&)>& onComplete)
{
    RetUserPackageProto r;
    const auto j = reply::Parse(value);
    if (!j.is_null()) {
        reply::Positional(j, "GoodsCount", r.GoodsCount, r.GoodsList);
    }
    onComplete(r);
}

void RetGameRecordpracticeProto::GetEntity(const std::optional<std::string>& value,
                                           const std::function<void(const RetGameRecordpracticeProto&)>& onComplete)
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

void RetStatisticsRecordProto::GetEntity(const std::optional<std::string>& value,
                                         const std::function<void(const RetStatisticsRecordProto&)>& onComplete)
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

void RetMidiSettingGetProto::GetEntity(const std::optional<std::string>& value,
                                       const std::function<void(const RetMidiSettingGetProto&)>& onComplete)
{
    RetMidiSettingGetProto r;
    const auto j = reply::Parse(value);
    if (j.is_object() && j.contains("delayValue")) r.DelayValue = reply::Int(j, "delayValue");
    onComplete(r);
}

} // namespace rp
