/*
 * Drives the account side of the server over HTTP and checks both the replies and the rows left in
 * the database. A test usually registers a number, posts forms under a chosen device name, and
 * moves the shared clock mNow by hand to cross time limits; codes sent by SMS are read back from
 * mSms. Refusals come in two forms: HasError with ErrorCode when the request itself is turned
 * away, as for a device that is not logged on, and MsgCode when the call is understood but its
 * content is refused. Tests that need platform log-on have fixtures of their own, because the
 * setting is off by default.
 */
#include "ServerFixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <tuple>
#include <vector>

namespace rp::server::test {
namespace {

// A real picture file of the kind (".png" or ".jpg"), w x h pixels.
std::string EncodedPicture(const char* kind, int w, int h)
{
    // Any kind other than ".png" is written as JPEG at quality 90. The memory stream cannot grow,
    // so the buffer is sized beforehand for the raw pixels, four bytes each, plus 4096 bytes for
    // headers. A failed save returns an empty string.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x5b, 0x3f, 0xd9));
    std::vector<char> buffer(size_t(w) * h * 4 + 4096);
    SDL_RWops* rw = SDL_RWFromMem(buffer.data(), int(buffer.size()));
    const int saved = std::string(kind) == ".png" ? IMG_SavePNG_RW(surface, rw, 0) : IMG_SaveJPG_RW(surface, rw, 0, 90);
    // The write position is the encoded length. It must be read before the close, which frees the
    // stream; the bytes themselves stay in the buffer.
    const auto size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(surface);
    return saved == 0 ? std::string(buffer.data(), size_t(size)) : std::string();
}

// A 16 x 16 WebP picture (lossy), as an encoder writes it.
const std::string
    kWebp("\x52\x49\x46\x46\x32\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x20\x26\x00\x00\x00\x50\x01\x00\x9d\x01\x2a\x10"
          "\x00\x10\x00\x02\x00\x34\x25\xa0\x00\x04\x33\x80\x00\xfe\xef\x51\x2f\xff\xfd\x41\x9f\xff\xab\x43\xff\xf9\x68"
          "\x7e\xb7\x00\x00",
          58);

// Uses the fixture's default configuration, so platform log-on stays off here.
class AccountTest : public BothBackends<> {};
RP_ON_BOTH_BACKENDS(AccountTest);

TEST_P(AccountTest, RegistrationLogOnAndResetFlow)
{
    // The user id is needed by the steps below, so a failed registration ends the test here.
    int64_t user = Register("13900000010", "first-pass");
    ASSERT_GT(user, 0);

    // This logs on a second device, device-B, whose session is used further down to show that a
    // password reset reaches it.
    auto logon = Post("/api_v2/account/login", {{"Mobile", "13900000010"}, {"Pwd", "first-pass"}}, "device-B");
    ASSERT_TRUE(Ok(logon)) << logon.Raw;
    EXPECT_EQ(logon.Inner["UserId"], user);
    EXPECT_EQ(logon.Inner["Mobile"], "13900000010");
    EXPECT_EQ(logon.Inner["NickName"], "小鼓手");
    EXPECT_EQ(logon.Inner["IsBind"], "0");
    EXPECT_TRUE(logon.Inner["OpenId"].is_string());
    // New accounts hold the default background and pet.
    EXPECT_NE(logon.Inner["ImgBg"].get<std::string>(), "");
    EXPECT_NE(logon.Inner["ImgPet"].get<std::string>(), "");

    auto wrong = Post("/api_v2/account/login", {{"Mobile", "13900000010"}, {"Pwd", "not-it"}});
    EXPECT_FALSE(Ok(wrong));
    // The refusal is the general LogonFailed, not a code that says the password was the wrong
    // part.
    EXPECT_EQ(MsgCode(wrong), Code(SysCode::LogonFailed));

    auto sms = Post("/api_v2/sms/smsEditPW", {{"Mobile", "13900000010"}});
    ASSERT_TRUE(Ok(sms)) << sms.Raw;
    EXPECT_EQ(sms.Inner["SmsCode"], 0); // the code never travels in the reply
    auto reset = Post("/api_v2/account/reset",
                      {{"Mobile", "13900000010"}, {"SmsCode", mSms->Last("13900000010")}, {"Pwd", "second-pass"}});
    ASSERT_TRUE(Ok(reset)) << reset.Raw;

    // A reset signs every device off.
    auto afterReset = Post("/api_v2/user/package", {{"UserId", std::to_string(user)}}, "device-B");
    EXPECT_TRUE(afterReset.HasError);
    EXPECT_EQ(afterReset.ErrorCode, Code(SysCode::NotLoggedOn));

    EXPECT_FALSE(Ok(Post("/api_v2/account/login", {{"Mobile", "13900000010"}, {"Pwd", "first-pass"}})));
    EXPECT_TRUE(Ok(Post("/api_v2/account/login", {{"Mobile", "13900000010"}, {"Pwd", "second-pass"}})));
    // The same code cannot reset twice.
    auto again = Post("/api_v2/account/reset",
                      {{"Mobile", "13900000010"}, {"SmsCode", mSms->Last("13900000010")}, {"Pwd", "third-pass"}});
    // No new code was sent in between, so Last returns the one already spent. A used code is
    // reported as expired, not as wrong.
    EXPECT_EQ(MsgCode(again), Code(SysCode::SmsCodeExpired));
}

TEST_P(AccountTest, PasswordIsNeverStoredInClear)
{
    int64_t user = Register("13900000011", "plain-secret");
    auto lock = mServer->Db().Lock();
    Statement s = mServer->Db().Prepare("SELECT pwd_hash FROM users WHERE id = ?");
    s.Bind(1, user);
    ASSERT_TRUE(s.Step());
    std::string hash = s.Text(0);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test:
    // the stored text must begin with the Argon2id marker.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(hash.find("plain-secret"), std::string::npos);
}

TEST_P(AccountTest, RegistrationChecks)
{
    auto sms = Post("/api_v2/sms/send", {{"Mobile", "13900000012"}});
    ASSERT_TRUE(Ok(sms));
    std::string code = mSms->Last("13900000012");
    // The wrong code must differ from whatever was sent, so a second choice stands by in case the
    // real code is 000000.
    std::string wrongCode = code == "000000" ? "111111" : "000000";
    struct Case {
        const char* Name;
        Fields Form;
        SysCode Expected;
    };
    // Each form breaks one rule and leaves the other fields valid, so the expected code shows
    // which check answered. The eleven spaces have the right length for a mobile number and fail
    // only because they are not digits.
    std::vector<Case> cases = {
        {"eleven spaces",
         {{"Mobile", "           "}, {"Pwd", "secret12"}, {"NickName", "a"}, {"SmsCode", code}},
         SysCode::MobileInvalid},
        {"short mobile",
         {{"Mobile", "1390000001"}, {"Pwd", "secret12"}, {"NickName", "a"}, {"SmsCode", code}},
         SysCode::MobileInvalid},
        {"short password",
         {{"Mobile", "13900000012"}, {"Pwd", "12345"}, {"NickName", "a"}, {"SmsCode", code}},
         SysCode::PasswordTooShort},
        {"no nickname",
         {{"Mobile", "13900000012"}, {"Pwd", "secret12"}, {"NickName", ""}, {"SmsCode", code}},
         SysCode::NicknameInvalid},
        {"wrong code",
         {{"Mobile", "13900000012"}, {"Pwd", "secret12"}, {"NickName", "a"}, {"SmsCode", wrongCode}},
         SysCode::SmsCodeWrong},
        {"no code", {{"Mobile", "13900000012"}, {"Pwd", "secret12"}, {"NickName", "a"}}, SysCode::SmsCodeWrong},
    };
    // Only the last two cases reach the code check and use up a try. If all six counted, the code
    // would be past its limit of five tries and the registration below would fail.
    for (const Case& c : cases) {
        auto e = Post("/api_v2/account/reg", c.Form);
        EXPECT_FALSE(Ok(e)) << c.Name;
        EXPECT_EQ(MsgCode(e), Code(c.Expected)) << c.Name << ": " << e.Raw;
    }
    // Two wrong tries so far; the right code still works.
    auto reg = Post("/api_v2/account/reg",
                    {{"Mobile", "13900000012"}, {"Pwd", "secret12"}, {"NickName", "阿明"}, {"SmsCode", code}});
    EXPECT_TRUE(Ok(reg)) << reg.Raw;
    // Moves past the one-minute limit for this number, so that the reply is about the registered
    // number and not SmsTooSoon.
    mNow += 61;
    auto twice = Post("/api_v2/sms/send", {{"Mobile", "13900000012"}}, "device-C");
    EXPECT_EQ(MsgCode(twice), Code(SysCode::MobileRegistered));
    // This follows from the same device with no time in between, yet gets its own answer: the send
    // refused just above does not start the device's one-minute wait.
    auto unknown = Post("/api_v2/sms/smsEditPW", {{"Mobile", "13900000099"}}, "device-C");
    EXPECT_EQ(MsgCode(unknown), Code(SysCode::MobileNotRegistered));
}

TEST_P(AccountTest, NicknamesThatAreNotPlainTextAreRefused)
{
    int64_t user = Register("13900000019");
    struct Case {
        const char* Name;
        std::string Nick;
        bool Accepted;
    };
    // Some literals are split because a hex escape takes in every hex digit that follows: "\xAE"
    // joined to "fed" would be read as one oversized escape. The overlong case spells "/" (0x2F)
    // in two bytes, C0 AF, where UTF-8 allows only one; ED A0 80 would decode to U+D800, a
    // surrogate.
    std::vector<Case> cases = {
        {"Chinese", "小鼓手", true},
        {"letters and an emoji", "Amy \xF0\x9F\xA5\x81", true},
        {"a byte that is no UTF-8", "ab\xFF", false},
        {"a cut sequence", "ab\xE5\xB0", false},
        {"an overlong slash", "a\xC0\xAF", false},
        {"a surrogate", "a\xED\xA0\x80", false},
        {"right-to-left override",
         "abc\xE2\x80\xAE"
         "fed",
         false},
        {"isolate",
         "a\xE2\x81\xA6"
         "b",
         false},
        {"right-to-left mark", "a\xE2\x80\x8F", false},
        {"C1 control", "a\xC2\x85", false},
    };
    for (const Case& c : cases) {
        auto e = Post("/api_v2/user/updateinfo", {{"UserId", std::to_string(user)}, {"NickName", c.Nick}});
        EXPECT_EQ(Ok(e), c.Accepted) << c.Name << ": " << e.Raw;
        if (!c.Accepted) EXPECT_EQ(MsgCode(e), Code(SysCode::NicknameInvalid)) << c.Name;
    }
    // No code was ever sent to this number, so the nickname answer also shows that the name is
    // checked before the SMS code.
    auto reg =
        Post("/api_v2/account/reg",
             {{"Mobile", "13900000018"}, {"Pwd", "secret12"}, {"NickName", "x\xE2\x80\xAE"}, {"SmsCode", "123456"}});
    EXPECT_EQ(MsgCode(reg), Code(SysCode::NicknameInvalid));
}

// Names that would show as nothing in another pupil's ranking, or hide characters inside.
TEST_P(AccountTest, NicknamesNeedAVisibleLetterOrDigitAndNoFormatOrSeparatorCharacters)
{
    int64_t user = Register("13900000017");
    struct Case {
        const char* Name;
        std::string Nick;
        bool Accepted;
    };
    // The Hangul fillers are letters by Unicode category yet draw as blank, so a test for letters
    // alone would let them through. A combining mark needs a base letter: U+0301 fails alone but
    // passes after "e". Zero-width characters are refused even between visible letters, while a
    // plain space there is accepted.
    std::vector<Case> cases = {
        {"zero-width spaces", "\u200B\u200B", false},
        {"Hangul filler", "\u3164", false},
        {"Hangul choseong filler", "\u115F\u115F", false},
        {"ideographic space", "\u3000", false},
        {"Braille blank", "\u2800\u2800", false},
        {"no-break space", "\u00A0", false},
        {"byte-order mark", "\uFEFF", false},
        {"a lone combining mark", "\u0301", false},
        {"plain spaces", "   ", false},
        {"line separator inside", "ab\u2028cd", false},
        {"function application inside", "ab\u2061cd", false},
        {"Mongolian vowel separator inside", "ab\u180Ecd", false},
        {"zero-width space inside", "小\u200B鼓", false},
        {"a digit", "7", true},
        {"a letter with its accent", "e\u0301", true},
        {"a plain space inside", "Amy Li", true},
        {"Hangul", "\uD55C\uAE00", true},
    };
    for (const Case& c : cases) {
        auto e = Post("/api_v2/user/updateinfo", {{"UserId", std::to_string(user)}, {"NickName", c.Nick}});
        EXPECT_EQ(Ok(e), c.Accepted) << c.Name << ": " << e.Raw;
        if (!c.Accepted) EXPECT_EQ(MsgCode(e), Code(SysCode::NicknameInvalid)) << c.Name;
    }
}

// A device identifier is compared byte for byte and kept: one that is not printable ASCII is refused
// as a bad request on either backend, instead of a storage error or a row no export can move.
TEST_P(AccountTest, DeviceIdentifiersArePrintableAsciiOfBoundedLength)
{
    struct Case {
        const char* Name;
        std::string Device;
        bool Accepted;
    };
    // The NUL case is joined from pieces because a string built from one literal would end at the
    // NUL. The lengths tried are 64, which is accepted, and 129, one over the limit.
    std::vector<Case> cases = {
        {"hex", std::string(64, 'a'), true},
        {"a NUL byte", std::string("dev") + '\0' + "ice", false},
        {"invalid UTF-8", "dev\xFF\xFE", false},
        {"Chinese", "设备", false},
        {"a tab", "dev\tice", false},
        {"longer than 128", std::string(129, 'a'), false},
    };
    for (const Case& c : cases) {
        auto e = Post("/api_v2/sms/send", {{"Mobile", "13900000016"}}, c.Device);
        // Every case uses the same number, so the clock passes the one-minute limit each time and
        // leaves the device identifier as the only reason to refuse.
        mNow += 61;
        if (c.Accepted) {
            EXPECT_TRUE(Ok(e)) << c.Name << ": " << e.Raw;
        } else {
            // A bad identifier turns the whole request away, so the code is in ErrorCode and not
            // in MsgCode.
            EXPECT_TRUE(e.HasError) << c.Name << ": " << e.Raw;
            EXPECT_EQ(e.ErrorCode, Code(SysCode::BadRequest)) << c.Name << ": " << e.Raw;
        }
    }
}

TEST_P(AccountTest, SmsCodeLimits)
{
    // Time runs through the whole test. The first send is at 0 s, the two refusals at 59 s, the
    // second send at 61 s, and the expiry check at 362 s, which is 301 s after that second code.
    const std::string mobile = "13900000013";
    ASSERT_TRUE(Ok(Post("/api_v2/sms/send", {{"Mobile", mobile}}, "device-1")));
    // One code per number per minute, from any device.
    mNow += 59;
    EXPECT_EQ(MsgCode(Post("/api_v2/sms/send", {{"Mobile", mobile}}, "device-2")), Code(SysCode::SmsTooSoon));
    // One code per device per minute, for any number.
    EXPECT_EQ(MsgCode(Post("/api_v2/sms/send", {{"Mobile", "13900000014"}}, "device-1")), Code(SysCode::SmsTooSoon));
    // 59 + 2 = 61 seconds since the first send. Device-2 may send now, as its refused attempt two
    // seconds ago does not count against it.
    mNow += 2;
    ASSERT_TRUE(Ok(Post("/api_v2/sms/send", {{"Mobile", mobile}}, "device-2")));
    std::string code = mSms->Last(mobile);

    // Valid for five minutes.
    mNow += 301;
    // The code must stay the fourth field, because the lines below replace it by index 3.
    Fields reg = {{"Mobile", mobile}, {"Pwd", "secret12"}, {"NickName", "a"}, {"SmsCode", code}};
    EXPECT_EQ(MsgCode(Post("/api_v2/account/reg", reg)), Code(SysCode::SmsCodeExpired));

    // At most five tries: after five wrong codes the right one is refused too.
    ASSERT_TRUE(Ok(Post("/api_v2/sms/send", {{"Mobile", mobile}}, "device-3")));
    code = mSms->Last(mobile);
    std::string wrong = code == "999999" ? "888888" : "999999";
    // The first four wrong tries answer SmsCodeWrong. The fifth uses the code up and already
    // answers SmsCodeExpired, as does the right code afterwards.
    for (int i = 0; i < 5; ++i) {
        Fields bad = reg;
        bad[3].second = wrong;
        auto e = Post("/api_v2/account/reg", bad);
        EXPECT_EQ(MsgCode(e), Code(i < 4 ? SysCode::SmsCodeWrong : SysCode::SmsCodeExpired)) << i;
    }
    reg[3].second = code;
    EXPECT_EQ(MsgCode(Post("/api_v2/account/reg", reg)), Code(SysCode::SmsCodeExpired));
}

TEST_P(AccountTest, SmsSendsPerDeviceAreCappedPerHour)
{
    int refused = 0;
    // A new number each time keeps the per-number limit out of play, and the 61-second step clears
    // the per-minute one. The twelve sends span 11 * 61 = 671 seconds, well inside an hour, so
    // only the hourly cap can refuse.
    for (int i = 0; i < 12; ++i) {
        auto e = Post("/api_v2/sms/send", {{"Mobile", "139000001" + std::to_string(10 + i)}}, "busy-device");
        if (!Ok(e)) {
            EXPECT_EQ(MsgCode(e), Code(SysCode::TooManyRequests));
            ++refused;
        }
        mNow += 61;
    }
    // Ten sends pass and the last two are refused.
    EXPECT_EQ(refused, 2);
}

TEST_P(AccountTest, LogOnFailuresLockTheNumber)
{
    Register("13900000015", "secret12");
    // Each guess comes from another device, so the failures must be counted against the number.
    // The fifth still answers LogonFailed; the lock shows from the next attempt on.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(
            MsgCode(Post("/api_v2/account/login", {{"Mobile", "13900000015"}, {"Pwd", "guess" + std::to_string(i)}},
                         "d" + std::to_string(i))),
            Code(SysCode::LogonFailed));
    // Locked even with the right password, from a fresh device, for fifteen minutes.
    EXPECT_EQ(MsgCode(Post("/api_v2/account/login", {{"Mobile", "13900000015"}, {"Pwd", "secret12"}}, "fresh")),
              Code(SysCode::LogonLocked));
    // One second past the fifteen minutes of the lock.
    mNow += 15 * 60 + 1;
    EXPECT_TRUE(Ok(Post("/api_v2/account/login", {{"Mobile", "13900000015"}, {"Pwd", "secret12"}}, "fresh")));
}

TEST_P(AccountTest, OnlyTheAccountsDevicesMayNameIt)
{
    int64_t alice = Register("13900000016", "secret12", "alice-phone");
    int64_t bob = Register("13900000017", "secret12", "bob-phone");
    // One form serves all these paths, so it carries the fields of several calls. The password in
    // it is Alice's real one: deletion has to be refused because of the device, not the password.
    const char* calls[] = {"/api_v2/user/package",  "/api_v2/message/list",      "/api_v2/store/list",
                           "/api_v2/game/worklist", "/api_v2/statistics/record", "/api_v2/user/bind",
                           "/api_v2/account/delete"};
    for (const char* path : calls) {
        auto e = Post(path, {{"UserId", std::to_string(alice)}, {"Type", "2"}, {"Code", "PAD-1"}, {"Pwd", "secret12"}},
                      "bob-phone");
        EXPECT_TRUE(e.HasError) << path;
        EXPECT_EQ(e.ErrorCode, Code(SysCode::NotLoggedOn)) << path;
    }
    // This call names the account in uid instead of UserId, and the device check must cover that
    // field too.
    auto midi = Post("/vq/game/midi/config", {{"uid", std::to_string(alice)}, {"delayValue", "30"}}, "bob-phone");
    EXPECT_EQ(midi.ErrorCode, Code(SysCode::NotLoggedOn));
    // Bob's device can still name Bob, so the refusals above come from the account named and not
    // from a broken session.
    EXPECT_FALSE(Post("/api_v2/user/package", {{"UserId", std::to_string(bob)}}, "bob-phone").HasError);
}

TEST_P(AccountTest, RecordCallsFromAnotherAccountsDeviceWriteNothing)
{
    // Their device check travels with their statements on PostgreSQL: a failure must undo them all.
    int64_t alice = Register("13900000019", "secret12", "alice-phone");
    Register("13900000020", "secret12", "bob-phone");
    std::string id = std::to_string(alice);
    // One form holds the fields for all five record calls, including both Accuracy and Accruacy.
    // Time has to stay at index 4, where the copy below replaces it.
    Fields record = {{"UserId", id},       {"Beats", "4"},      {"Rhythm", "1"},      {"Bpm", "80"},
                     {"Time", "600"},      {"Count", "30"},     {"EarlyCount", "1"},  {"LateCount", "2"},
                     {"RightCount", "27"}, {"MissCount", "0"},  {"Accuracy", "90"},   {"Accruacy", "90"},
                     {"GameId", "1"},      {"LevelId", "1"},    {"LevelScore", "90"}, {"LevelPass", "1"},
                     {"MusicId", "1"},     {"Fraction", "90"},  {"PassRate", "90"},   {"Type", "0"},
                     {"Hits", "30"},       {"OperationId", "1"}};
    Fields bad = record;
    bad[4].second = "-1"; // a value out of range: still refused as a stranger first
    for (const char* path : {"/api_v2/game/recordpracticeadd", "/api_v2/statistics/recoredadd",
                             "/api_v2/game/recordadd", "/api_v2/game/recordworkadd", "/vq/game/addRecord"}) {
        // Both forms must get the same answer: a stranger learns nothing about whether the values
        // were valid, and the valid form shows that the device check alone stops the write.
        EXPECT_EQ(Post(path, record, "bob-phone").ErrorCode, Code(SysCode::NotLoggedOn)) << path;
        EXPECT_EQ(Post(path, bad, "bob-phone").ErrorCode, Code(SysCode::NotLoggedOn)) << path;
    }
    auto lock = mServer->Db().Lock();
    for (const char* table : {"practice_records", "game_levels", "homework_done", "song_records"})
        EXPECT_EQ(mServer->Db().QueryInt(std::string("SELECT COUNT(*) FROM ") + table + " WHERE user_id = ?", alice), 0)
            << table;
    EXPECT_EQ(Points(alice), 0);
    // The account's own device still writes, and the reply's points come from the same trip.
    auto own = Post("/api_v2/game/recordpracticeadd", record, "alice-phone");
    ASSERT_TRUE(Ok(own)) << own.Raw;
    // Ten points for this single call on top of a total of zero; a larger number would mean that
    // an earlier refused call had counted.
    EXPECT_EQ(own.Inner["Score"], 10);
}

TEST_P(AccountTest, PlatformLogOnIsOffByDefault)
{
    auto e = Post("/api_v2/account/login", {{"AppleId", "apple-user-1"}});
    EXPECT_EQ(MsgCode(e), Code(SysCode::PlatformLogonOff));
}

// Same fixture with platform log-on switched on, which the default configuration refuses.
class PlatformLogonTest : public BothBackends<> {
    void Configure(ServerConfig& config) override { config.PlatformLogon = true; }
};
RP_ON_BOTH_BACKENDS(PlatformLogonTest);

TEST_P(PlatformLogonTest, PlatformIdFindsTheSameAccount)
{
    // No registration comes first: the first log-on with an unknown platform id creates the
    // account, and the second, from another device, must find it again.
    auto first = Post("/api_v2/account/login", {{"AppleId", "apple-user-1"}}, "p1");
    ASSERT_TRUE(Ok(first)) << first.Raw;
    auto second = Post("/api_v2/account/login", {{"AppleId", "apple-user-1"}}, "p2");
    ASSERT_TRUE(Ok(second));
    EXPECT_EQ(first.Inner["UserId"], second.Inner["UserId"]);
    EXPECT_EQ(second.Inner["AppleId"], "apple-user-1");
    // Such an account has no password; deletion rests on the device check.
    auto del = Post("/api_v2/account/delete", {{"UserId", std::to_string(first.Inner["UserId"].get<int64_t>())}}, "p2");
    EXPECT_TRUE(Ok(del)) << del.Raw;
}

TEST_P(AccountTest, DeletionRemovesEveryRecord)
{
    int64_t user = Register("13900000018", "secret12");
    std::string id = std::to_string(user);
    // This call and the next fill the practice and song tables, so that the zero counts after
    // deletion have rows to prove themselves on.
    ASSERT_TRUE(Ok(Post("/api_v2/game/recordpracticeadd", {{"UserId", id},
                                                           {"Beats", "4"},
                                                           {"Rhythm", "1"},
                                                           {"Bpm", "80"},
                                                           {"Time", "120"},
                                                           {"EarlyCount", "1"},
                                                           {"LateCount", "2"},
                                                           {"RightCount", "30"},
                                                           {"MissCount", "0"},
                                                           {"Accuracy", "90.91"}})));
    auto rec = Post("/vq/game/addRecord", {{"UserId", id},
                                           {"MusicId", "101"},
                                           {"CourseId", "1"},
                                           {"Fraction", "80"},
                                           {"PassRate", "90"},
                                           {"Type", "0"},
                                           {"CourseLevelId", "1"},
                                           {"Bpm", "72"},
                                           {"Time", "40"},
                                           {"Hits", "14"}});
    ASSERT_FALSE(rec.HasError) << rec.Raw;
    const std::string png = EncodedPicture(".png", 8, 8);
    auto head = Post("/api_v2/user/updateinfo",
                     {{"UserId", id}, {"ImgHead", Base64Encode(png)}, {"BgId", "0"}, {"PetId", "0"}});
    ASSERT_TRUE(Ok(head));
    std::string url = head.Inner["ImgHead"];
    // Cuts the address down to its path, since the client requests paths only. If "/assets/" were
    // not found, substr would throw and fail the test.
    std::string path = url.substr(url.find("/assets/"));
    // The picture has to be reachable now, or the 404 after deletion would prove nothing.
    ASSERT_EQ(mClient->Get(path.c_str())->status, 200);

    EXPECT_EQ(MsgCode(Post("/api_v2/account/delete", {{"UserId", id}, {"Pwd", "wrong-one"}})),
              Code(SysCode::PasswordWrong));
    ASSERT_TRUE(Ok(Post("/api_v2/account/delete", {{"UserId", id}, {"Pwd", "secret12"}})));

    {
        auto lock = mServer->Db().Lock();
        // Each entry carries its own key column because users is keyed by id and the others by
        // user_id. The first becomes "SELECT COUNT(*) FROM users WHERE id = ?".
        for (const char* table :
             {"users WHERE id", "user_devices WHERE user_id", "user_goods WHERE user_id",
              "practice_records WHERE user_id", "song_records WHERE user_id", "song_best WHERE user_id"}) {
            std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " = ?";
            // A query that yields no value becomes -1, so it fails the check instead of passing
            // for an empty table.
            EXPECT_EQ(mServer->Db().QueryInt(sql, user).value_or(-1), 0) << table;
        }
        // SMS codes are tied to the mobile number, not to the user id, so they need a query of
        // their own.
        EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM sms_codes WHERE mobile = ?", "13900000018").value_or(-1),
                  0);
    }
    EXPECT_EQ(mClient->Get(path.c_str())->status, 404);
    EXPECT_FALSE(Ok(Post("/api_v2/account/login", {{"Mobile", "13900000018"}, {"Pwd", "secret12"}})));
}

TEST_P(AccountTest, TextFieldsWithSqlMetacharactersAreStoredAsWritten)
{
    int64_t user = Register("13900000019");
    std::string id = std::to_string(user);
    // The names hold quotes, comment marks, the LIKE wildcards and a backslash; each must come
    // back unchanged.
    const char* nicks[] = {"x'); DROP TABLE users;--", "\" OR \"1\"=\"1", "%_\\1", "名字'--"};
    for (const char* nick : nicks) {
        ASSERT_TRUE(
            Ok(Post("/api_v2/user/updateinfo", {{"UserId", id}, {"NickName", nick}, {"BgId", "0"}, {"PetId", "0"}})))
            << nick;
        // Reads the name back through a fresh log-on, so the stored value is compared and not an
        // echo of the update.
        auto info = Post("/api_v2/account/login", {{"Mobile", "13900000019"}, {"Pwd", "secret12"}});
        EXPECT_EQ(info.Inner["NickName"], nick);
    }
    for (const char* mobile : {"1' OR '1'='1", "13900000019' --"}) {
        EXPECT_EQ(MsgCode(Post("/api_v2/account/login", {{"Mobile", mobile}, {"Pwd", "x' OR '1'='1"}})),
                  Code(SysCode::MobileInvalid));
    }
    // Decoded, the parameters read "1' OR 1=1" and "1; DROP TABLE courses". The call still answers
    // without an error, and the count below shows that the table survived.
    EXPECT_FALSE(
        Get("/vq/game/course/list?UserId=1%27%20OR%201=1&CourseLevelId=1%3B%20DROP%20TABLE%20courses").HasError);
    auto lock = mServer->Db().Lock();
    EXPECT_GT(mServer->Db().QueryInt("SELECT COUNT(*) FROM courses").value_or(0), 0);
}

TEST_P(AccountTest, HeadPictureGetsAnAddressOfItsOwn)
{
    int64_t alice = Register("13900000020", "secret12", "alice");
    int64_t bob = Register("13900000021", "secret12", "bob");
    // Both users upload the same bytes, so differing addresses show that the address does not
    // depend on the content alone.
    const std::string jpeg = EncodedPicture(".jpg", 16, 16);
    auto a = Post("/api_v2/user/updateinfo",
                  {{"UserId", std::to_string(alice)}, {"ImgHead", Base64Encode(jpeg)}, {"BgId", "0"}, {"PetId", "0"}},
                  "alice");
    auto b =
        Post("/api_v2/user/updateinfo",
             {{"UserId", std::to_string(bob)}, {"ImgHead", Base64Encode(jpeg)}, {"BgId", "0"}, {"PetId", "0"}}, "bob");
    ASSERT_TRUE(Ok(a) && Ok(b));
    std::string urlA = a.Inner["ImgHead"], urlB = b.Inner["ImgHead"];
    EXPECT_NE(urlA, urlB);
    auto res = mClient->Get(urlA.substr(urlA.find("/assets/")).c_str());
    ASSERT_EQ(res->status, 200);
    // The file is served byte for byte as uploaded, not encoded anew.
    EXPECT_EQ(res->body, jpeg);
    EXPECT_EQ(res->get_header_value("Content-Type"), "image/jpeg");

    // Kept only when it decodes as a PNG, JPEG or WebP picture of a sane size.
    std::string cut = EncodedPicture(".png", 64, 64);
    // Half the file keeps a valid signature and header but lacks picture data, so a look at the
    // header alone would accept it.
    cut.resize(cut.size() / 2);
    std::string huge = EncodedPicture(".png", 8, 8);
    // Width and height start at byte 16, after the 8-byte signature and the chunk's 4-byte length
    // and 4-byte type. 0x4e20 is 20000. The explicit length 8 is needed because the text begins
    // with a NUL.
    huge.replace(16, 8, std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8)); // IHDR says 20000 x 20000
    const std::string gif = "GIF89a\x01\x00\x01\x00\x00\x00\x00;";
    std::string fakePng("\x89PNG\r\n\x1a\n", 8);
    fakePng += "not really";
    for (const auto& [name, bytes, ok] :
         std::vector<std::tuple<const char*, std::string, bool>>{{"png", EncodedPicture(".png", 32, 24), true},
                                                                 {"jpeg", EncodedPicture(".jpg", 32, 24), true},
                                                                 {"webp", kWebp, true},
                                                                 {"cut off", cut, false},
                                                                 {"size beyond the limit", huge, false},
                                                                 {"gif", gif, false},
                                                                 {"png signature only", fakePng, false}}) {
        auto reply =
            Post("/api_v2/user/updateinfo",
                 {{"UserId", std::to_string(alice)}, {"ImgHead", Base64Encode(bytes)}, {"BgId", "0"}, {"PetId", "0"}},
                 "alice");
        if (ok)
            EXPECT_TRUE(Ok(reply)) << name << ": " << reply.Raw;
        else
            EXPECT_EQ(MsgCode(reply), Code(SysCode::PictureInvalid)) << name;
    }
    // Three ways to fail around Base64: valid text that decodes to no picture, characters outside
    // the alphabet, and "QUJD=", whose four characters are complete and take no padding.
    for (const std::string& bad : {Base64Encode("not a picture"), std::string("***"), std::string("QUJD=")}) {
        auto e = Post("/api_v2/user/updateinfo",
                      {{"UserId", std::to_string(alice)}, {"ImgHead", bad}, {"BgId", "0"}, {"PetId", "0"}}, "alice");
        EXPECT_EQ(MsgCode(e), Code(SysCode::PictureInvalid)) << bad;
    }
}

TEST_P(AccountTest, RestartKeepsEveryRecord)
{
    int64_t user = Register("13900000022", "secret12");
    std::string id = std::to_string(user);
    ASSERT_TRUE(Ok(Post("/api_v2/user/bind", {{"UserId", id}, {"Code", "Tibu-Sim-01"}})));
    ASSERT_FALSE(Post("/vq/game/midi/config", {{"uid", id}, {"delayValue", "-35"}}).HasError);
    // From here on, only what was saved before the stop can answer.
    StopServer();
    StartServer(true);
    auto logon = Post("/api_v2/account/login", {{"Mobile", "13900000022"}, {"Pwd", "secret12"}});
    ASSERT_TRUE(Ok(logon));
    // A new account reports "0" here, so "1" can only come from the binding made before the
    // restart.
    EXPECT_EQ(logon.Inner["IsBind"], "1");
    EXPECT_EQ(logon.Inner["DeviceId"], "Tibu-Sim-01");
    // The delay was sent as text and comes back as a number, sign included.
    EXPECT_EQ(Get("/vq/game/midi/config?userId=" + id).Inner["delayValue"], -35);
    auto lock = mServer->Db().Lock();
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM songs").value_or(0), 28); // seeded once only
}

} // namespace
} // namespace rp::server::test

namespace rp::server::test {
namespace {

// Platform log-on is on so that the AppleId form below gets as far as storing its value.
class InjectionTest : public BothBackends<> {
    void Configure(ServerConfig& config) override { config.PlatformLogon = true; }
};
RP_ON_BOTH_BACKENDS(InjectionTest);

TEST_P(InjectionTest, SqlMetacharactersInEveryTextFieldChangeNothing)
{
    int64_t user = Register("13900000060");
    std::string id = std::to_string(user);
    // Closes a quoted value and a bracket, adds a second statement, and ends with both kinds of
    // comment opener and a double quote, so it would break a statement it was pasted into.
    const std::string evil = "x'); DROP TABLE users; --\" OR 1=1 /*";
    struct Case {
        const char* Path;
        Fields Form;
    };
    // The forms differ in fate: the platform log-on and the nickname update store the text, while
    // others are refused for their format. The deletion comes last and carries a wrong password,
    // so the account remains for the checks that follow.
    std::vector<Case> cases = {
        {"/api_v2/account/login", {{"Mobile", evil}, {"Pwd", evil}}},
        {"/api_v2/account/login", {{"AppleId", evil}}},
        {"/api_v2/account/reg",
         {{"ChannelId", "1"}, {"Mobile", evil}, {"Pwd", evil}, {"NickName", evil}, {"SmsCode", evil}}},
        {"/api_v2/account/reset", {{"Mobile", evil}, {"SmsCode", evil}, {"Pwd", evil}}},
        {"/api_v2/sms/send", {{"Mobile", evil}}},
        {"/api_v2/sms/smsEditPW", {{"Mobile", evil}}},
        {"/api_v2/user/bind", {{"UserId", id}, {"Code", evil}}},
        {"/api_v2/user/updateinfo", {{"UserId", id}, {"ImgHead", evil}, {"BgId", "0"}, {"PetId", "0"}}},
        {"/api_v2/user/updateinfo", {{"UserId", id}, {"NickName", evil}, {"BgId", "0"}, {"PetId", "0"}}},
        {"/api_v2/account/delete", {{"UserId", id}, {"Pwd", evil}}},
    };
    for (const Case& c : cases) {
        auto e = Post(c.Path, c.Form);
        // Either kind of answer will do here, as long as it is a well-formed reply; what was
        // stored is checked at the end.
        EXPECT_TRUE(e.HasError || e.Inner.is_object()) << c.Path << ": " << e.Raw;
    }
    // The device identifier and model are text fields as well.
    Fields logon = {{"Mobile", "13900000060"}, {"Pwd", "secret12"}};
    // The text is printable ASCII and shorter than 128 characters, so it is a valid device name
    // and has to work as one, here and in the next call.
    EXPECT_TRUE(Ok(Post("/api_v2/account/login", logon, evil)));
    EXPECT_FALSE(Post("/api_v2/user/package", {{"UserId", id}}, evil).HasError);

    auto lock = mServer->Db().Lock();
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM users WHERE mobile = '13900000060'").value_or(0), 1);
    // Exactly one match means the text was stored literally for this user, and that the
    // registration form with the same nickname created no account.
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM users WHERE nickname = ?", evil).value_or(0), 1);
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM users WHERE apple_id = ?", evil).value_or(0), 1);
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM user_devices WHERE device_id = ?", evil).value_or(0), 1);
    EXPECT_EQ(mServer->Db().QueryInt("SELECT COUNT(*) FROM courses").value_or(0), 6);
}

} // namespace
} // namespace rp::server::test
