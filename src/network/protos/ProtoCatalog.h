#pragma once
// Every web API record by name, for tools that build a call from text.

#include "network/protos/AccountProtos.h"
#include "network/protos/CourseProtos.h"
#include "network/protos/GameProtos.h"
#include "network/protos/StoreProtos.h"
#include "network/protos/UserProtos.h"

namespace rp {

// Calls fn.template operator()<Record>("RecordName") for every record.
template <class F>
void ForEachProto(F&& fn)
{
    fn.template operator()<InitProto>("InitProto");
    fn.template operator()<AccountLogonProto>("AccountLogonProto");
    fn.template operator()<AccountRegProto>("AccountRegProto");
    fn.template operator()<AccountResetProto>("AccountResetProto");
    fn.template operator()<AccountDeleteProto>("AccountDeleteProto");
    fn.template operator()<SmsSendProto>("SmsSendProto");
    fn.template operator()<SmsSendEditPWProto>("SmsSendEditPWProto");
    fn.template operator()<UserBindProto>("UserBindProto");
    fn.template operator()<UserGetinfoProto>("UserGetinfoProto");
    fn.template operator()<UserUpdateinfoProto>("UserUpdateinfoProto");
    fn.template operator()<UserPackageProto>("UserPackageProto");
    fn.template operator()<MessageContactwayProto>("MessageContactwayProto");
    fn.template operator()<MessageListProto>("MessageListProto");
    fn.template operator()<DealProto>("DealProto");
    fn.template operator()<VideoProto>("VideoProto");
    fn.template operator()<GameListProto>("GameListProto");
    fn.template operator()<GameDetailProto>("GameDetailProto");
    fn.template operator()<GameRecordaddProto>("GameRecordaddProto");
    fn.template operator()<GameRecordpracticeProto>("GameRecordpracticeProto");
    fn.template operator()<GameRecordpracticeaddProto>("GameRecordpracticeaddProto");
    fn.template operator()<GameRecordworkaddProto>("GameRecordworkaddProto");
    fn.template operator()<GameWorklistProto>("GameWorklistProto");
    fn.template operator()<StatisticsRecordProto>("StatisticsRecordProto");
    fn.template operator()<StatisticsRecordaddProto>("StatisticsRecordaddProto");
    fn.template operator()<StoreListProto>("StoreListProto");
    fn.template operator()<StoreBuyProto>("StoreBuyProto");
    fn.template operator()<MusicInfoProto>("MusicInfoProto");
    fn.template operator()<CourseLevelProto>("CourseLevelProto");
    fn.template operator()<CourseListProto>("CourseListProto");
    fn.template operator()<MusicListProto>("MusicListProto");
    fn.template operator()<MusicRankProto>("MusicRankProto");
    fn.template operator()<MusicRecordingProto>("MusicRecordingProto");
    fn.template operator()<GameRecordProto>("GameRecordProto");
    fn.template operator()<GameRecordTotalProto>("GameRecordTotalProto");
    fn.template operator()<RankingUserProto>("RankingUserProto");
    fn.template operator()<MidiSettingGetProto>("MidiSettingGetProto");
    fn.template operator()<MidiSettingSetProto>("MidiSettingSetProto");
}

} // namespace rp
