/*
 * Checks the conversion between UTF-8 text and written-out UTF-16 units, then a city lookup
 * against a test HTTP server. The LocationTest fixture points a LocationUtil at that server and
 * counts its completion events in mCalls. Each lookup test installs a canned answer with Reply,
 * calls GetLocationData and steps the host until the count moves. Only then does it read the
 * outcome from mSvc.CurrentCity, the captured log and the requests the server saw.
 */
#include "../NetworkFixture.h"

#include "engine/Log.h"
#include "network/helpers/LocationUtil.h"
#include "util/StringUnicodeHelper.h"

namespace rp::test {
namespace {

TEST(StringUnicodeHelperTest, UnitsRoundTrip)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"AB", "u0041u0042"},
        {"中国", "u4e2du56fd"},
        {"\xF0\x9F\xA5\x81", "ud83eudd41"}, // a drum: two UTF-16 units
        {"", ""},
    };
    for (const auto& [text, units] : cases) {
        EXPECT_EQ(StringUnicodeHelper::String2Unicode(text), units) << text;
        EXPECT_EQ(StringUnicodeHelper::Unicode2String(units), text) << units;
    }
    // Each character is one UTF-16 unit, written as a u and four hex digits, so 2 * 5 = 10.
    EXPECT_EQ(StringUnicodeHelper::String2Unicode("北京").size(), 10u);
}

TEST(StringUnicodeHelperTest, EscapesResolve)
{
    EXPECT_EQ(ResolveEscapes(R"({"city":"\u5317\u4eac\u5e02","a":"x\/y\n"})"), "{\"city\":\"北京市\",\"a\":\"x/y\n\"}");
    // The two surrogate escapes join into one four-byte UTF-8 character, while the unknown escape
    // \q keeps its backslash.
    EXPECT_EQ(ResolveEscapes(R"(\ud83e\udd41 \q)"), "\xF0\x9F\xA5\x81 \\q");
}

class LocationTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        mSvc.Http = mHttp;
        mLocation = LocationUtil::Of(mSvc);
        mLocation->url = mServer.Base() + "/location/ip?ak=test-key&ip=203.0.113.9";
        // Fires after failed lookups as well, so a test can wait on the count whatever the
        // outcome.
        mLocation->OnGetLocationDataOKEvent = [this] { ++mCalls; };
    }
    void Reply(int status, std::string body)
    {
        // Status and body are captured by copy because the handler runs after Reply has returned.
        mServer.SetHandler([status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
    }
    Services mSvc;
    LocationUtil* mLocation = nullptr;
    int mCalls = 0;
};

TEST_F(LocationTest, ReplySetsTheCity)
{
    Reply(
        200,
        R"({"address":"CN|x","content":{"address":"\u5317\u4eac\u5e02","address_detail":{"city":"\u5317\u4eac\u5e02","city_code":131,"district":"","province":"\u5317\u4eac\u5e02","street":"","street_number":""},"point":{"x":"116.39","y":"39.90"}},"status":0})");
    Log::Capture log;
    mLocation->GetLocationData();
    ASSERT_TRUE(StepUntil([&] { return mCalls == 1; }));
    EXPECT_EQ(mSvc.CurrentCity, "北京市");
    EXPECT_TRUE(log.Contains("北京市 X:116.39 Y:39.90"));
    ASSERT_EQ(mServer.Seen().size(), 1u);
    EXPECT_EQ(mServer.Seen()[0].Query, "ak=test-key&ip=203.0.113.9");
}

TEST_F(LocationTest, ErrorRepliesAndFailuresKeepTheCityAndStillNotify)
{
    struct Case {
        int Status;
        std::string Body, Logged;
    };
    for (const Case& c : {Case{200, R"({"status":1,"message":"Internal Service ERROR"})", "局域网，或者虚假连接网络"},
                          Case{500, "oops", "网络错误！请检查网络"}, Case{200, "not json", "not a JSON object"}}) {
        SCOPED_TRACE(c.Body);
        Reply(c.Status, c.Body);
        Log::Capture log;
        // The count carries over from one case to the next, so each waits for one more than it
        // started with.
        const int before = mCalls;
        mLocation->GetLocationData();
        ASSERT_TRUE(StepUntil([&] { return mCalls == before + 1; }));
        EXPECT_EQ(mSvc.CurrentCity, "unknown");
        EXPECT_TRUE(log.Contains(c.Logged));
    }
}

TEST_F(LocationTest, WaitsASecondAtATimeForTheNetwork)
{
    Reply(200, R"({"content":{"address_detail":{"city":"Paris"},"point":{"x":"2.35","y":"48.85"}}})");
    int checks = 0;
    // False on checks 1 and 2, true on check 3, which lets the request out.
    mLocation->IsReachable = [&] { return ++checks > 2; };
    Log::Capture log;
    mLocation->GetLocationData();
    // Half a second on: still waiting after the first check.
    for (int i = 0; i < 30; ++i) mHost->Step(1.f / 60.f);
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(mServer.Seen().empty());
    ASSERT_TRUE(StepUntil([&] { return mCalls == 1; }));
    // Two failed checks log the waiting message once each; the third passes without logging it.
    EXPECT_EQ(checks, 3);
    const auto infos = log.Texts(LogLevel::Info);
    EXPECT_EQ(std::count(infos.begin(), infos.end(), std::string("正在连接网络")), 2);
    EXPECT_EQ(mSvc.CurrentCity, "Paris");
}

} // namespace
} // namespace rp::test
