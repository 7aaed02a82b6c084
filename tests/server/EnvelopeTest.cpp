#include "ServerFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

namespace rp::server::test {
namespace {

class EnvelopeTest : public BothBackends<> {};
RP_ON_BOTH_BACKENDS(EnvelopeTest);

TEST_P(EnvelopeTest, LaunchReplyCarriesTheInnerDocumentAsText)
{
    // The 12 is the stamp that gets signed. It is nowhere near the server's clock, and the call
    // must still succeed.
    auto res = mClient->Post("/api_v2/init", Body(Signed({{"ChannelId", "1"}, {"InnerVersion", "1"}}, "dev", 12)),
                             "application/x-www-form-urlencoded;charset=utf-8");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    Json outer = Json::parse(res->body);
    ASSERT_TRUE(outer["HasError"].is_boolean());
    EXPECT_FALSE(outer["HasError"].get<bool>());
    ASSERT_TRUE(outer["Value"].is_string());
    // Value holds text, not a nested object, so the inner document needs a second parse.
    Json inner = Json::parse(outer["Value"].get<std::string>());
    EXPECT_EQ(inner["ServerTime"].get<int64_t>(), mNow.load());
    std::string source = inner["SourceUrl"].get<std::string>();
    // Stops the test on an empty string, because back() on one is undefined.
    ASSERT_FALSE(source.empty());
    EXPECT_EQ(source.back(), '/');
    EXPECT_EQ(source, "http://127.0.0.1:" + std::to_string(mServer->Port()) + "/assets/");
    EXPECT_EQ(inner["IsOpenTD"], "0");
}

TEST_P(EnvelopeTest, RefusedRequestsGetAnErrorEnvelopeWithTheirOwnCode)
{
    int64_t now = mNow;
    auto sign = [](int64_t t, const std::string& device) { return Md5Upper(std::to_string(t) + "," + device); };
    auto body = [&](const Fields& fields) { return Body(fields); };
    struct Case {
        const char* Name;
        std::string Path;
        std::string Body;
        SysCode Expected;
    };
    std::string t = std::to_string(now);
    std::vector<Case> cases = {
        {"wrong sign", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"},
               {"deviceIdentifier", "d"},
               {"deviceModel", "m"},
               {"sign", sign(now, "other")},
               {"t", t}}),
         SysCode::BadSign},
        {"lower-case sign", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"},
               {"deviceIdentifier", "d"},
               {"deviceModel", "m"},
               {"sign",
                [&] {
                    std::string s = sign(now, "d");
                    for (auto& c : s) c = static_cast<char>(std::tolower(c));
                    return s;
                }()},
               {"t", t}}),
         SysCode::BadSign},
        {"no sign", "/api_v2/sms/send", body({{"Mobile", "13900000001"}, {"deviceIdentifier", "d"}, {"t", t}}),
         SysCode::BadRequest},
        {"no device", "/api_v2/sms/send", body({{"Mobile", "13900000001"}, {"sign", sign(now, "")}, {"t", t}}),
         SysCode::BadRequest},
        {"stale stamp", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"},
               {"deviceIdentifier", "d"},
               {"sign", sign(now - 301, "d")},
               {"t", std::to_string(now - 301)}}),
         SysCode::StaleTime},
        {"future stamp", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"},
               {"deviceIdentifier", "d"},
               {"sign", sign(now + 301, "d")},
               {"t", std::to_string(now + 301)}}),
         SysCode::StaleTime},
        {"stamp not a number", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"}, {"deviceIdentifier", "d"}, {"sign", Md5Upper("1x,d")}, {"t", "1x"}}),
         SysCode::BadRequest},
        {"bad escape", "/api_v2/sms/send", "Mobile=%zz&deviceIdentifier=d&sign=" + sign(now, "d") + "&t=" + t,
         SysCode::BadRequest},
        {"cut escape", "/api_v2/sms/send", "deviceIdentifier=d&sign=" + sign(now, "d") + "&t=" + t + "&Mobile=%4",
         SysCode::BadRequest},
        {"field twice", "/api_v2/sms/send", body(Signed({{"Mobile", "1"}, {"Mobile", "2"}}, "d", now)),
         SysCode::BadRequest},
        {"field too long", "/api_v2/sms/send", body(Signed({{"Mobile", std::string(300, '1')}}, "d", now)),
         SysCode::FieldTooLong},
        {"user id not a number", "/api_v2/user/package", body(Signed({{"UserId", "1 OR 1=1"}}, "d", now)),
         SysCode::BadRequest},
        {"user id missing", "/api_v2/user/package", body(Signed({}, "d", now)), SysCode::BadRequest},
        {"another account", "/api_v2/user/package", body(Signed({{"UserId", "1"}}, "d", now)), SysCode::NotLoggedOn},
        {"unknown call", "/api_v2/nothing", body(Signed({}, "d", now)), SysCode::UnknownCall},
        {"not a form", "/api_v2/sms/send", "{\"Mobile\": \"13900000001\"}", SysCode::BadRequest},
        {"empty body", "/api_v2/sms/send", "", SysCode::BadRequest},
        {"stamp at the lowest number", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"},
               {"deviceIdentifier", "d"},
               {"sign", Md5Upper("-9223372036854775808,d")},
               {"t", "-9223372036854775808"}}),
         SysCode::StaleTime},
        {"stamp at the highest number", "/api_v2/sms/send",
         body({{"Mobile", "13900000001"},
               {"deviceIdentifier", "d"},
               {"sign", Md5Upper("9223372036854775807,d")},
               {"t", "9223372036854775807"}}),
         SysCode::StaleTime},
        {"a hundred thousand empty fields", "/api_v2/sms/send",
         [&] {
             std::string many = body(Signed({{"Mobile", "13900000001"}}, "d", now));
             for (int i = 0; i < 100000; ++i) many += "&f" + std::to_string(i) + "=";
             return many;
         }(),
         SysCode::BadRequest},
    };
    for (const Case& c : cases) {
        auto e = PostRaw(c.Path, c.Body);
        EXPECT_EQ(e.Status, c.Expected == SysCode::UnknownCall ? 404 : 200) << c.Name;
        EXPECT_TRUE(e.HasError) << c.Name << ": " << e.Raw;
        EXPECT_EQ(e.ErrorCode, Code(c.Expected)) << c.Name << ": " << e.Raw;
    }
}

TEST_P(EnvelopeTest, LaunchCallIsNotHeldToTheServerClock)
{
    // The app signs the launch call with the seconds since it started.
    auto e = PostRaw("/api_v2/init", Body(Signed({{"ChannelId", "1"}, {"InnerVersion", "3"}}, "dev", 3)));
    EXPECT_FALSE(e.HasError) << e.Raw;
    // The same device and the same stamp of 3 are stale here, which shows that the exemption
    // belongs to the launch path and not to small stamps.
    auto stale = PostRaw("/api_v2/deal", Body(Signed({{"DealType", "1"}}, "dev", 3)));
    EXPECT_TRUE(stale.HasError);
    EXPECT_EQ(stale.ErrorCode, Code(SysCode::StaleTime));
}

TEST_P(EnvelopeTest, OversizedBodyIsRefusedWithoutServing)
{
    std::string big(5 * 1024 * 1024, 'a');
    // This body has no sign, device or stamp, yet the code wanted below is BodyTooLarge, so the
    // size has to be judged before the fields.
    auto res = mClient->Post("/api_v2/sms/send", "Mobile=" + big, "application/x-www-form-urlencoded;charset=utf-8");
    ASSERT_TRUE(res);
    // Two refusals are accepted: an error envelope, or a plain 413 without one.
    if (res->status == 200) {
        Json outer = Json::parse(res->body);
        EXPECT_TRUE(outer["HasError"].get<bool>());
        EXPECT_EQ(outer["ErrorCode"].get<int>(), Code(SysCode::BodyTooLarge));
    } else {
        EXPECT_EQ(res->status, 413);
    }
    // The server still answers afterwards.
    mClient = std::make_unique<httplib::Client>("127.0.0.1", mServer->Port());
    // Asked through a new client, since the refused upload may have left the old connection closed
    // or half read.
    EXPECT_FALSE(Get("/vq/game/course/level/list?userId=0").HasError);
}

TEST_P(EnvelopeTest, FormBodiesAboveEightKilobytesAreRead)
{
    // A head picture is far larger than the HTTP library's own form limit.
    int64_t user = Register("13900000002");
    // A real picture (it must decode), of noise so that it stays large.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 96, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    uint32_t seed = 12345;
    for (int i = 0; i < 96 * 96; ++i) pixels[i] = (seed = seed * 1664525u + 1013904223u) | 0xff000000u;
    std::vector<char> buffer(96 * 96 * 8 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    ASSERT_EQ(IMG_SavePNG_RW(surface, rw, 0), 0);
    const std::string png(buffer.data(), size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    ASSERT_GT(png.size(), 20000u);
    auto e = Post("/api_v2/user/updateinfo",
                  {{"UserId", std::to_string(user)}, {"ImgHead", Base64Encode(png)}, {"BgId", "0"}, {"PetId", "0"}});
    ASSERT_TRUE(Ok(e)) << e.Raw;
}

TEST_P(EnvelopeTest, GetCallsAnswerUnknownUsersWithoutPrivateData)
{
    auto e = Get("/vq/game/rank/list?userId=999&pageSize=50");
    // An unknown user is no error here: the ranking is still returned, and the checks below search
    // its raw text.
    ASSERT_FALSE(e.HasError);
    EXPECT_EQ(e.Raw.find("13800000000"), std::string::npos); // the demo account's number
    EXPECT_EQ(e.Raw.find("device"), std::string::npos);
}

} // namespace
} // namespace rp::server::test
