// Reply readers on a table of replies: envelopes, flags, numbers as text, keyed and positional lists.

#include "engine/Log.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

// Feeds literal JSON replies to the record readers and checks the fields that come out, or the
// ReplyError that is thrown. RetValue handles the outer envelope, whose Value is JSON kept as
// text; the other readers take that inner text through Read. Read copies the record inside the
// callback and expects exactly one call by the time GetEntity returns, so a reader that answered
// later would fail. An exception passes straight through Read, which is what the EXPECT_THROW
// checks rely on.
template<class R>
R Read(const std::optional<std::string>& text)
{
    int calls = 0;
    R out;
    R::GetEntity(text, [&](const R& r) {
        ++calls;
        out = r;
    });
    EXPECT_EQ(calls, 1);
    return out;
}

TEST(RetValue, ReadsTheEnvelope)
{
    // Value is a JSON string with escaped quotes. One decoding step turns it into the inner text,
    // which is not parsed any further here.
    const auto ok = RetValue::GetEntity(R"({"HasError":false,"Value":"{\"IsSuccess\":\"1\"}"})");
    EXPECT_FALSE(ok.HasError);
    EXPECT_EQ(ok.Value, R"({"IsSuccess":"1"})");
    // Flags and numbers may come as text: "TRUE" in capitals reads as true and "1002" as 1002. A
    // missing Value stays empty.
    const auto bad = RetValue::GetEntity(R"({"HasError":"TRUE","ErrorCode":"1002"})");
    EXPECT_TRUE(bad.HasError);
    EXPECT_EQ(bad.ErrorCode, 1002);
    EXPECT_FALSE(bad.Value);
    // An absent reply is no error; it gives an envelope without a Value.
    const auto none = RetValue::GetEntity(std::nullopt);
    EXPECT_FALSE(none.HasError);
    EXPECT_FALSE(none.Value);
    EXPECT_THROW(RetValue::GetEntity("<html>"), ReplyError);
    // The text "TRUE" is accepted above, but a JSON number is refused as a flag.
    EXPECT_THROW(RetValue::GetEntity(R"({"HasError":1})"), ReplyError);
}

TEST(RetValue, PassShowsTipsOrHandsOnTheInnerText)
{
    std::vector<std::string> tips;
    // The two hooks belong to RetValue itself, not to an object, so what is set here stays in
    // force until it is replaced.
    RetValue::OpenTipForm = [&](const std::string& t) { tips.push_back("text:" + t); };
    RetValue::OpenTipFormBySysCode = [&](int32_t c) { tips.push_back("code:" + std::to_string(c)); };
    std::vector<std::string> inner;
    auto onComplete = [&](const std::optional<std::string>& v) { inner.push_back(v.value_or("<none>")); };

    Log::Capture capture;
    RetValue::Pass(HttpCallBackArgs{true, "Couldn't connect to server", {}, HttpFailure::Unreachable}, onComplete);
    RetValue::Pass(HttpCallBackArgs{true, "Operation timed out", {}, HttpFailure::TimedOut}, onComplete);
    RetValue::Pass(HttpCallBackArgs{false, R"({"HasError":true,"ErrorCode":1002})", {}}, onComplete);
    RetValue::Pass(HttpCallBackArgs{false, R"({"HasError":false,"Value":"{}"})", {}}, onComplete);
    // The client's English goes to the log only; the pupil reads what to do.
    EXPECT_EQ(tips, (std::vector<std::string>{"text:网络连接失败，请检查网络后重试",
                                              "text:网络连接超时，请检查网络后重试", "code:1002"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Couldn't connect to server"));
    // Only the fourth reply gets here. The two transport failures and the error envelope end in a
    // tip and never call onComplete.
    EXPECT_EQ(inner, std::vector<std::string>{"{}"});
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "1002"));
    // The hooks hold references to the local tips; left in place, they would outlive it and be
    // there for later tests.
    RetValue::OpenTipForm = nullptr;
    RetValue::OpenTipFormBySysCode = nullptr;
}

TEST(StatusReaders, FlagsAreTrueOnlyForTheTextOne)
{
    // The text "1" and the number 1 both count as success, while JSON true, "true", 0 and 2 do
    // not. Successful rows carry a Score and the others a MsgCode, so each row also shows that the
    // field it lacks stays 0.
    const std::pair<const char*, bool> cases[] = {
        {R"({"IsSuccess":"1","Score":"12"})", true},   {R"({"IsSuccess":1,"Score":12})", true},
        {R"({"IsSuccess":true,"MsgCode":7})", false},  {R"({"IsSuccess":"true","MsgCode":7})", false},
        {R"({"IsSuccess":"0","MsgCode":"7"})", false}, {R"({"IsSuccess":2,"MsgCode":7})", false},
    };
    for (auto [text, success] : cases) {
        SCOPED_TRACE(text);
        const auto r = Read<RetStoreBuyProto>(std::string(text));
        EXPECT_EQ(r.IsSuccess, success);
        EXPECT_EQ(r.Score, success ? 12 : 0);
        EXPECT_EQ(r.MsgCode, success ? 0 : 7);
    }
}

TEST(StatusReaders, LogOnReadsEveryMemberAndDefaultsOnEmpty)
{
    // Numbers come both quoted ("42") and bare (300), and a null AppleId reads as absent.
    const auto r =
        Read<RetAccountLogonProto>(std::string(R"({"IsSuccess":"1","UserId":"42","OpenId":"o1","AppleId":null,
        "Mobile":"138","Pwd":"x","NickName":"鼓手","ImgHead":"http://h/1.png","Score":300,"Time":"1700000000",
        "IsBind":"1","DeviceId":"d","ImgBg":"bg","ImgPet":"pet"})"));
    EXPECT_TRUE(r.IsSuccess);
    EXPECT_EQ(r.UserId, 42);
    EXPECT_EQ(r.NickName, "鼓手");
    EXPECT_FALSE(r.AppleId);
    EXPECT_EQ(r.Time, 1700000000);
    EXPECT_TRUE(r.IsBind);
    EXPECT_EQ(r.ImgPet, "pet");

    // Empty text gives a record of defaults through the usual single callback, not an exception.
    const auto empty = Read<RetAccountLogonProto>(std::string());
    EXPECT_FALSE(empty.IsSuccess);
    EXPECT_EQ(empty.MsgCode, 0);
    EXPECT_FALSE(empty.NickName);

    // A success that brings only UserId is refused, as are text that is not JSON and a number with
    // a letter behind it.
    EXPECT_THROW(Read<RetAccountLogonProto>(std::string(R"({"IsSuccess":"1","UserId":1})")), ReplyError);
    EXPECT_THROW(Read<RetAccountLogonProto>(std::string("{not json")), ReplyError);
    EXPECT_THROW(Read<RetSmsProto>(std::string(R"({"IsSuccess":"1","SmsCode":"12a"})")), ReplyError);
}

TEST(PlainReaders, InitVideoAndMidi)
{
    // StoreAddress is not in this reply and is simply left empty, unlike the log-on reader, which
    // throws on a reply that is too short.
    const auto init = Read<RetInitProto>(
        std::string(R"({"InnerVersion":"3","ServerTime":1700000123,"SourceUrl":"http://127.0.0.1:1/res",
        "TDAppId":"td","IsOpenTD":"1","PayServerNo":"2"})"));
    EXPECT_EQ(init.InnerVersion, 3);
    EXPECT_EQ(init.ServerTime, 1700000123);
    EXPECT_EQ(init.SourceUrl, "http://127.0.0.1:1/res");
    EXPECT_TRUE(init.IsOpenTD);
    EXPECT_FALSE(init.StoreAddress);

    const auto video = Read<RetVideoProto>(std::string(R"({"IsSuccess":"1","VideoUrl":null})"));
    EXPECT_TRUE(video.IsSuccess);
    EXPECT_FALSE(video.VideoUrl);

    EXPECT_EQ(Read<RetMidiSettingGetProto>(std::string(R"({"other":1})")).DelayValue, 0);
    EXPECT_EQ(Read<RetMidiSettingGetProto>(std::string(R"({"delayValue":"35"})")).DelayValue, 35);
    // The result is ignored because the check is inside Read: text that cannot be parsed must
    // still bring one callback and no exception.
    Read<RetMusicRecordingProto>(std::string("not parsed at all"));
}

TEST(KeyedReaders, ItemsComeInKeyOrderWhateverTheTextOrder)
{
    // The text has "1" before "0", with size between them. Items are taken by their number, so A
    // from key "0" comes first.
    const auto r = Read<RetMusicRankProto>(std::string(R"({"1":{"name":"B","rankPosition":2,"dummy":false,"extra":"x"},
        "size":2,"0":{"name":"A","rankPosition":1,"fraction":990,"dummy":true}})"));
    EXPECT_EQ(r.Size, 2);
    ASSERT_TRUE(r.RankList);
    ASSERT_EQ(r.RankList->size(), 2u);
    EXPECT_EQ((*r.RankList)[0].name, "A");
    EXPECT_EQ((*r.RankList)[0].fraction, 990);
    EXPECT_TRUE((*r.RankList)[0].dummy);
    EXPECT_EQ((*r.RankList)[1].name, "B");

    // Inside items booleans are JSON true/false, not 1 and 0.
    EXPECT_THROW(Read<RetMusicRankProto>(std::string(R"({"size":1,"0":{"dummy":1}})")), ReplyError);
    // A size of 2 needs the keys "0" and "1"; with "1" missing the reader throws instead of
    // returning a shorter list.
    EXPECT_THROW(Read<RetMusicRankProto>(std::string(R"({"size":2,"0":{}})")), ReplyError);
}

TEST(KeyedReaders, TheObjectCheckReportsNothingForANonObject)
{
    // An array is valid JSON but has no members to look up. This reader returns an empty record
    // for it, while RetGameRecordProto below throws, so the two must not be treated alike.
    const auto r = Read<RetCourseListPackageProto>(std::string("[1,2]"));
    EXPECT_EQ(r.Size, 0);
    EXPECT_FALSE(r.CourseList);
    EXPECT_THROW(Read<RetGameRecordProto>(std::string("[1,2]")), ReplyError);
}

TEST(PositionalReaders, TheFirstMembersAreTheItemsInDocumentOrder)
{
    // The keys "z" and "a" carry no meaning: CargoId 9 stands first in the text and stays first.
    // The second item leaves out its price and owned flag, which is allowed.
    const auto store =
        Read<RetStoreListProto>(std::string(R"({"z":{"CargoId":9,"CargoName":"鼓棒","CargoPrice":100,"CargoOwned":true},
        "a":{"CargoId":3,"CargoName":"背景"},"CargoCount":2})"));
    EXPECT_EQ(store.CargoCount, 2);
    ASSERT_EQ(store.CargoList->size(), 2u);
    EXPECT_EQ((*store.CargoList)[0].CargoId, 9);
    EXPECT_TRUE((*store.CargoList)[0].CargoOwned);
    EXPECT_EQ((*store.CargoList)[1].CargoName, "背景");

    const auto stats =
        Read<RetStatisticsRecordProto>(std::string(R"({"0":{"Id":1,"Count":5,"Accruacy":0.5},"1":{"Id":2},"2":{"Id":3},
        "TotalCount":"99","TotalTime":1234,"RecordCount":3})"));
    EXPECT_EQ(stats.TotalCount, 99);
    EXPECT_EQ(stats.RecordCount, 3);
    ASSERT_EQ(stats.CurrRecordList->size(), 3u);
    EXPECT_FLOAT_EQ((*stats.CurrRecordList)[0].Accruacy, 0.5f);
    EXPECT_EQ((*stats.CurrRecordList)[2].Id, 3);

    // Five items are announced and none is there, so the reader throws.
    EXPECT_THROW(Read<RetStoreListProto>(std::string(R"({"CargoCount":5})")), ReplyError);
}

} // namespace
} // namespace rp
