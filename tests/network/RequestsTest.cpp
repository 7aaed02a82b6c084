// Request records against a real loopback server: exact paths, queries, bodies and headers.

#include "NetworkFixture.h"
#include "network/protos/ProtoCatalog.h"

namespace rp::test {
namespace {

// Sends request records to a recording server and compares what arrives, character by character,
// with a table. Each row fills a record and gives the expected method, path, query or body, and
// whether the loading form opens. The parameterised test picks one row by index, steps the fixture
// until the callback has run and then checks the recorded request and the order of events. This
// text is the tail that the table's POST bodies share and its GET queries lack.
const std::string kCommon =
    "deviceIdentifier=dev-1&deviceModel=Desk+PC&sign=50E4EF42ECDC8FA37C81BAC87D3CEB04&t=1700000000";

// QueryOrBody is compared with the query for a GET and with the body for a POST. Loading tells
// whether the open and close events are expected around the handler.
struct Case {
    const char* Name;
    std::function<void(HttpSendDataCallBack)> Send;
    std::string Method, Path, QueryOrBody;
    bool Loading;
};

class RequestsTest : public NetworkTest, public ::testing::WithParamInterface<int> {};

std::vector<Case> Cases()
{
    return {
        {"RankingUser",
         [](auto cb) {
             // Only UserId is set here; the record adds pageSize=50 by itself.
             RankingUserProto p;
             p.UserId = 7;
             p.Send(cb);
         },
         "GET", "/vq/game/rank/list", "userId=7&pageSize=50", true},
        {"MidiSettingSet",
         [](auto cb) {
             MidiSettingSetProto p;
             p.UserId = 7;
             p.DelayValue = 35;
             p.Send(cb);
         },
         "POST", "/vq/game/midi/config", "uid=7&delayValue=35&" + kCommon, true},
        {"NicknameChange",
         [](auto cb) {
             // A space goes out as a plus sign and each Chinese character as its three escaped
             // UTF-8 bytes, so 小 becomes %E5%B0%8F. BgId and PetId are sent as 0 although nobody
             // set them.
             UserUpdateinfoProto p;
             p.UserId = 3;
             p.NickName = "小 鼓手";
             p.Send(cb);
         },
         "POST", "/api_v2/user/updateinfo", "UserId=3&NickName=%E5%B0%8F+%E9%BC%93%E6%89%8B&BgId=0&PetId=0&" + kCommon,
         true},
        {"Init",
         [](auto cb) {
             InitProto p;
             p.ChannelId = 1;
             p.InnerVersion = 12;
             p.Send(cb);
         },
         "POST", "/api_v2/init", "ChannelId=1&InnerVersion=12&" + kCommon, false},
        {"MusicRecording",
         [](auto cb) {
             // Unset members still go out as 0, each at its fixed place, and 92.5 is written
             // without trailing zeros.
             MusicRecordingProto p;
             p.UserId = 2;
             p.MusicId = 5;
             p.Fraction = 980;
             p.PassRate = 95;
             p.Bpm = 92.5f;
             p.Hits = 120;
             p.Send(cb);
         },
         "POST", "/vq/game/addRecord",
         "UserId=2&MusicId=5&CourseId=0&Fraction=980&PassRate=95&Type=0&CourseLevelId=0&Bpm=92.5&Time=0&Hits=120&" +
             kCommon,
         false},
        {"MusicList",
         [](auto cb) {
             MusicListProto p;
             p.UserId = 4;
             p.Type = 1;
             p.CourseId = 8;
             p.CourseLevelId = 2;
             p.Send(cb);
         },
         "GET", "/vq/game/course/music/list", "UserId=4&Type=1&CourseId=8&CourseLevelId=2", false},
        {"MusicRank",
         [](auto cb) {
             MusicRankProto p;
             p.MusicId = 11;
             p.UserId = 4;
             p.Send(cb);
         },
         "GET", "/vq/game/course/music/rank", "musicId=11&userId=4", false},
        {"MobileLogOn",
         [](auto cb) {
             // The password contains both form separators. Unescaped, it would arrive as Pwd=a
             // followed by a second field b=c.
             AccountLogonProto p;
             p.Mobile = "13800000000";
             p.Pwd = "a&b=c";
             p.Send(cb);
         },
         "POST", "/api_v2/account/login", "Mobile=13800000000&Pwd=a%26b%3Dc&" + kCommon, true},
        {"Accuracy",
         [](auto cb) {
             // No float is exactly 0.95, so the number has to be written in its short form and not
             // with the digits of the nearest float.
             GameRecordworkaddProto p;
             p.UserId = 1;
             p.OperationId = 9;
             p.RightCount = 3;
             p.Accuracy = 0.95f;
             p.Send(cb);
         },
         "POST", "/api_v2/game/recordworkadd",
         "UserId=1&OperationId=9&EarlyCount=0&LateCount=0&RightCount=3&MissCount=0&Accuracy=0.95&" + kCommon, true},
    };
}

TEST_P(RequestsTest, GoesOutExactlyAsTheServerExpects)
{
    // The row is copied because Cases() returns a temporary; a reference into it would dangle
    // after this statement.
    const Case c = Cases()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(c.Name);
    bool called = false;
    HttpCallBackArgs seenArgs;
    c.Send([&](HttpCallBackArgs& args) {
        called = true;
        // The arguments belong to the caller, so they are copied for the checks that follow the
        // callback.
        seenArgs = args;
        Events.push_back("handler");
    });
    ASSERT_TRUE(StepUntil([&] { return called; }));
    EXPECT_FALSE(seenArgs.HasError) << seenArgs.Value;
    EXPECT_EQ(seenArgs.Value, R"({"HasError":false})");
    // This has to stop the test on failure, since the next line indexes the list.
    ASSERT_EQ(mServer.Seen().size(), 1u);
    const SeenRequest r = mServer.Seen()[0];
    EXPECT_EQ(r.Method, c.Method);
    EXPECT_EQ(r.Path, c.Path);
    if (c.Method == "GET") {
        EXPECT_EQ(r.Query, c.QueryOrBody);
        EXPECT_EQ(r.Body, "");
    } else {
        EXPECT_EQ(r.Body, c.QueryOrBody);
        EXPECT_EQ(r.ContentType, "application/x-www-form-urlencoded;charset=utf-8");
    }
    // The handler runs while the loading form is still open; the form closes only after it
    // returns.
    const std::vector<std::string> expected = c.Loading
                                                  ? std::vector<std::string>{"open-loading", "handler", "close-loading"}
                                                  : std::vector<std::string>{"handler"};
    EXPECT_EQ(Events, expected);
}

// The range leaves out its end, so nine rows give the indices 0 to 8, and a new row is picked up
// without a change here.
INSTANTIATE_TEST_SUITE_P(Calls, RequestsTest, ::testing::Range(0, static_cast<int>(Cases().size())));

TEST_F(NetworkTest, EveryRecordHasAPathAndSendsOneRequest)
{
    int records = 0, answered = 0;
    // The lambda is instantiated for each record type. All requests are sent without waiting in
    // between, and each record is destroyed when its turn ends, possibly before its answer
    // arrives.
    ForEachProto([&]<class P>(const char*) {
        ++records;
        P p;
        p.Send([&](HttpCallBackArgs&) { ++answered; });
    });
    ASSERT_TRUE(StepUntil([&] { return answered == records; }));
    // The number is fixed on purpose of the check: adding or removing a record fails here until it
    // is updated.
    EXPECT_EQ(records, 38); // the web API's 37 calls and the records screen's progress
    for (const auto& seen : mServer.Seen())
        EXPECT_TRUE(seen.Path.starts_with("/api_v2/") || seen.Path.starts_with("/vq/game/")) << seen.Path;
}

} // namespace
} // namespace rp::test
