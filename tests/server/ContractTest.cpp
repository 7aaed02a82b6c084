// The app's own request records build the calls and its own reply readers read the answers.
#include "ServerFixture.h"

#include "network/FieldDictionary.h"
#include "network/protos/ProtoCatalog.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"

namespace rp::server::test {
namespace {

// Holds the app's records against the running server. Call does the work: it turns a request
// record into a query or a signed form, sends it, opens the envelope and hands back the typed
// reply. A field the two sides name differently therefore shows up as a wrong value in a test.
class ContractTest : public BothBackends<> {
protected:
    // The record's own Fields function visits its members with their wire names. A member without
    // a text form is left out of the form altogether, so the server sees it as not sent.
    template<class P>
    static Fields FormOf(const P& record)
    {
        Fields fields;
        P::Fields(record, [&](const char* name, const auto& value) {
            if (auto text = FieldText(detail::ToField(value))) fields.push_back({name, *text});
        });
        return fields;
    }

    // Fills the record's address template: {0} takes the path, {1} the first field, {2} the
    // second, in the order Fields visits them. A template of {0}?userId={1} with the value 7 ends
    // in ?userId=7.
    template<class P>
    static std::string QueryOf(const P& record)
    {
        std::string url = P::Query;
        std::vector<std::string> values;
        P::Fields(record, [&](const char*, const auto& value) {
            // An absent value is kept as an empty text, unlike in FormOf, because dropping it
            // would shift all later values to the wrong number.
            values.push_back(FieldText(detail::ToField(value)).value_or(""));
        });
        auto put = [&](const std::string& mark, const std::string& text) {
            // If the mark is not in the template, find gives npos and replace throws
            // std::out_of_range, so a record with more fields than its template has places fails
            // the test.
            url.replace(url.find(mark), mark.size(), text);
        };
        put("{0}", P::Api);
        for (size_t i = 0; i < values.size(); ++i) put("{" + std::to_string(i + 1) + "}", values[i]);
        return url;
    }

    // Sends the record as the app does and reads the reply with the app's readers.
    template<class R, class P>
    R Call(const P& record, const std::string& device = "device-A")
    {
        static_assert(std::is_same_v<R, typename P::Reply>,
                      "the test reads the reply into another record than the request names");
        // A record that has a Query goes out as a GET, the others as a POST. The test is made at
        // compile time, so a POST record needs no Query member. The device and the clock only
        // enter the signed form; a GET carries neither.
        auto send = [&] {
            if constexpr (requires { P::Query; })
                return mClient->Get(QueryOf(record).c_str());
            else
                return mClient->Post(P::Api, Body(Signed(FormOf(record), device, mNow)),
                                     "application/x-www-form-urlencoded;charset=utf-8");
        };
        httplib::Result res = send();
        // ASSERT macros return without a value and cannot be used in a function that returns one,
        // so the failure is recorded and an empty reply handed back. The caller's own checks then
        // run on defaults.
        if (!res) {
            ADD_FAILURE() << P::Api << ": no reply";
            return R{};
        }
        EXPECT_EQ(res->status, 200);
        RetValue envelope = RetValue::GetEntity(res->body);
        EXPECT_FALSE(envelope.HasError) << P::Api << " " << res->body;
        R reply;
        // The reader delivers the reply through a callback. Without the count, a reader that never
        // called back would leave a default reply that some checks might accept.
        int calls = 0;
        R::GetEntity(envelope.Value, [&](const R& r) {
            reply = r;
            ++calls;
        });
        EXPECT_EQ(calls, 1);
        return reply;
    }

    // Registers the account the tests work with and returns its id. The order matters: the
    // registration needs the code from the message, and that exists only once the SMS call has
    // gone through.
    int32_t SignOn()
    {
        SmsSendProto sms;
        sms.Mobile = "13900000040";
        EXPECT_TRUE(Call<RetSmsProto>(sms).IsSuccess);
        AccountRegProto reg;
        reg.ChannelId = 1;
        reg.Mobile = "13900000040";
        reg.Pwd = "secret12";
        reg.NickName = "合约";
        // Taken from the capturing sender, which stands where a real message would go out.
        reg.SmsCode = mSms->Last("13900000040");
        auto r = Call<RetAccoutRegProto>(reg);
        EXPECT_TRUE(r.IsSuccess);
        EXPECT_EQ(r.Mobile, "13900000040");
        return r.UserId;
    }
};
RP_ON_BOTH_BACKENDS(ContractTest);

TEST_P(ContractTest, LaunchAndAccountCalls)
{
    InitProto init;
    init.ChannelId = 1;
    init.InnerVersion = 1;
    auto launch = Call<RetInitProto>(init);
    // The server runs on the fixture's clock, so the time can be compared exactly.
    EXPECT_EQ(launch.ServerTime, mNow.load());
    EXPECT_EQ(launch.SourceUrl, "http://127.0.0.1:" + std::to_string(mServer->Port()) + "/assets/");
    EXPECT_FALSE(launch.IsOpenTD);

    int32_t user = SignOn();
    ASSERT_GT(user, 0);
    AccountLogonProto logon;
    logon.Mobile = "13900000040";
    logon.Pwd = "secret12";
    // Logs on from another device than the one that registered, which must work with the right
    // password.
    auto in = Call<RetAccountLogonProto>(logon, "device-B");
    EXPECT_TRUE(in.IsSuccess);
    EXPECT_EQ(in.UserId, user);
    EXPECT_EQ(in.Pwd, "secret12");
    EXPECT_FALSE(in.IsBind);
    logon.Pwd = "wrong-one";
    // Call insists on an envelope without an error, so even a refusal arrives as a normal reply,
    // with IsSuccess false and the reason in MsgCode.
    auto refused = Call<RetAccountLogonProto>(logon, "device-B");
    EXPECT_FALSE(refused.IsSuccess);
    EXPECT_EQ(refused.MsgCode, Code(SysCode::LogonFailed));

    UserBindProto bind;
    bind.UserId = user;
    bind.Code = "Tibu-Sim-01";
    EXPECT_TRUE(Call<RetUserBindProto>(bind).IsSuccess);

    UserUpdateinfoProto nick;
    nick.UserId = user;
    nick.NickName = "新名字";
    EXPECT_TRUE(Call<RetUserUpdateinfoProto>(nick).IsSuccess);

    UserGetinfoProto info;
    // The logon reply gives OpenId as text while this request takes a number; std::stoi throws if
    // the text does not start with one.
    info.OpenId = std::stoi(*in.OpenId);
    auto got = Call<RetUserGetinfoProto>(info);
    EXPECT_TRUE(got.IsSuccess);
    EXPECT_EQ(got.NickName, "新名字");
    EXPECT_EQ(got.Mobile, "13900000040");
    // The same request from a device the account does not know gets no phone number. A missing
    // field and an empty one both pass.
    auto stranger = Call<RetUserGetinfoProto>(info, "someone-else");
    EXPECT_EQ(stranger.Mobile.value_or(""), "");

    // Moves the server's clock, not real time, before a second code is asked for the number SignOn
    // has just used.
    mNow += 61;
    SmsSendEditPWProto editSms;
    editSms.Mobile = "13900000040";
    EXPECT_TRUE(Call<RetSmsEditPwProto>(editSms).IsSuccess);
    AccountResetProto reset;
    reset.Mobile = "13900000040";
    // Has to be read after the call above, or it would still be the code from the registration.
    reset.SmsCode = mSms->Last("13900000040");
    reset.Pwd = "secret34";
    EXPECT_TRUE(Call<RetAccountResetProto>(reset).IsSuccess);

    logon.Pwd = "secret34";
    EXPECT_TRUE(Call<RetAccountLogonProto>(logon).IsSuccess);
    // Comes last because it removes the account the calls above depend on. It takes the new
    // password, the old one having been reset.
    AccountDeleteProto del;
    del.UserId = user;
    del.Pwd = "secret34";
    EXPECT_TRUE(Call<RetAccountDeleteProto>(del).IsSuccess);
}

TEST_P(ContractTest, CatalogueAndRecordCalls)
{
    int32_t user = SignOn();
    CourseLevelProto levels;
    levels.UserId = user;
    auto l = Call<RetCourseLevelProto>(levels);
    ASSERT_EQ(l.Size, 4);
    ASSERT_TRUE(l.CourseList);
    // A new account starts with the first level open and the last of the four locked.
    EXPECT_TRUE((*l.CourseList)[0].unlock);
    EXPECT_FALSE((*l.CourseList)[3].unlock);

    CourseListProto courses;
    courses.UserId = user;
    courses.CourseLevelId = 1;
    auto c = Call<RetCourseListPackageProto>(courses);
    ASSERT_EQ(c.Size, 2);
    EXPECT_TRUE((*c.CourseList)[0].canPlay);
    EXPECT_EQ((*c.CourseList)[1].courseName, "第二课 八分音符");

    MusicListProto songs;
    songs.UserId = user;
    songs.Type = 0;
    songs.CourseId = 1;
    songs.CourseLevelId = 1;
    auto s = Call<RetMusicListPackageProto>(songs);
    ASSERT_EQ(s.Size, 3);
    // A reference into the reply s, which therefore has to live to the end of the test, where the
    // id is used again.
    const auto& first = (*s.MusicList)[0];
    EXPECT_TRUE(first.unlock);
    EXPECT_FALSE(first.pass);
    EXPECT_NE(first.midiFileUrl->find("/assets/score/"), std::string::npos);

    // The numbers set here come back from other calls below: 88 in the user ranking, 14 hits and
    // 72 bpm in the record list, 35 in the total time.
    MusicRecordingProto record;
    record.UserId = user;
    record.MusicId = first.musicId;
    record.CourseId = 1;
    record.Fraction = 88;
    record.PassRate = 97;
    record.Type = 0;
    record.CourseLevelId = 1;
    record.Bpm = 72.0f;
    record.Time = 35;
    record.Hits = 14;
    // The reply is not looked at; Call itself still checks the status, the envelope and that the
    // reader ran.
    Call<RetMusicRecordingProto>(record);

    MusicRankProto rank;
    rank.MusicId = first.musicId;
    rank.UserId = user;
    auto r = Call<RetMusicRankProto>(rank);
    ASSERT_EQ(r.Size, 2); // the caller, then the demo account
    // The list is not sorted by rank: the caller's own row leads although it is at position 2, and
    // the better account at position 1 follows.
    EXPECT_EQ((*r.RankList)[0].uid, user);
    EXPECT_EQ((*r.RankList)[0].rankPosition, 2);
    EXPECT_EQ((*r.RankList)[1].rankPosition, 1);

    RankingUserProto ranking;
    ranking.UserId = user;
    auto u = Call<RetRankingUserProto>(ranking);
    // A lower bound is enough, since only the caller's row at the front is examined.
    ASSERT_GE(u.Size, 2);
    EXPECT_EQ((*u.CurrRankingList)[0].uid, user);
    EXPECT_EQ((*u.CurrRankingList)[0].fraction, 88);

    GameRecordProto mine;
    mine.UserId = user;
    auto m = Call<RetGameRecordProto>(mine);
    ASSERT_EQ(m.Size, 1);
    EXPECT_EQ((*m.RecordList)[0].hits, 14);
    EXPECT_FLOAT_EQ((*m.RecordList)[0].bpm, 72.0f);
    GameRecordTotalProto total;
    total.UserId = user;
    // There is one record so far, so the total equals its time.
    EXPECT_EQ(Call<RetGameRecordTotalProto>(total).TotalTime, 35);

    MidiSettingSetProto setDelay;
    setDelay.UserId = user;
    setDelay.DelayValue = 35;
    Call<RetMidiSettingSetProto>(setDelay);
    MidiSettingGetProto getDelay;
    getDelay.UserId = user;
    // Reads the value back with a separate call, which shows that it was stored.
    EXPECT_EQ(Call<RetMidiSettingGetProto>(getDelay).DelayValue, 35);

    MusicInfoProto infoCall;
    infoCall.UserId = user;
    infoCall.MusicId = first.musicId;
    EXPECT_EQ(Call<RetMusicInfoPackageProto>(infoCall).MusicName, "四分音符");
}

TEST_P(ContractTest, PracticeHomeworkStoreAndMessageCalls)
{
    int32_t user = SignOn();
    GameRecordpracticeaddProto practice;
    practice.UserId = user;
    practice.Beats = 4;
    practice.Rhythm = 1;
    practice.Bpm = 80;
    practice.Time = 125;
    // The counts fit the accuracy sent: 1 + 2 + 3 + 0 = 6 beats, 3 of them right, gives 50
    // percent.
    practice.EarlyCount = 1;
    practice.LateCount = 2;
    practice.RightCount = 3;
    practice.MissCount = 0;
    practice.Accuracy = 50.0f;
    auto p = Call<RetGameRecordpracticeaddProto>(practice);
    EXPECT_TRUE(p.IsSuccess);
    EXPECT_EQ(p.Score, 2);

    StatisticsRecordaddProto stat;
    stat.UserId = user;
    stat.Beats = 3;
    stat.Rhythm = 2;
    stat.Bpm = 90;
    stat.Count = 40;
    stat.Time = 60;
    stat.RightCount = 40;
    stat.Accruacy = 100.0f;
    EXPECT_TRUE(Call<RetStatisticsRecordaddProto>(stat).IsSuccess);

    GameRecordpracticeProto practices;
    practices.UserId = user;
    practices.Count = 10;
    auto list = Call<RetGameRecordpracticeProto>(practices);
    // Both kinds of record land in one list. The time is 125 + 60 = 185, and the count 6 + 40 =
    // 46, where the 6 is the sum of the four practice counters.
    EXPECT_EQ(list.RecordCount, 2);
    EXPECT_EQ(list.TotalTime, 185);
    EXPECT_EQ(list.TotalCount, 46);
    StatisticsRecordProto stats;
    stats.UserId = user;
    auto st = Call<RetStatisticsRecordProto>(stats);
    ASSERT_EQ(st.RecordCount, 2);
    // The newest record comes first: this is the one sent second, with 100 percent.
    EXPECT_FLOAT_EQ((*st.CurrRecordList)[0].Accruacy, 100.0f);

    GameWorklistProto works;
    works.UserId = user;
    auto w = Call<RetGameWorklistProto>(works);
    ASSERT_EQ(w.WorkCount, 2);
    GameRecordworkaddProto work;
    work.UserId = user;
    // The id comes from the list just read, so the test does not depend on how the server numbers
    // homework.
    work.OperationId = (*w.WorkList)[0].WorkId;
    work.RightCount = 9;
    work.MissCount = 1;
    work.Accuracy = 90.0f;
    auto done = Call<RetGameRecordworkaddProto>(work);
    EXPECT_TRUE(done.IsSuccess);
    EXPECT_TRUE(done.Complete);
    // Asks for the list anew, since w still holds the state before the work was done. The
    // temporary reply lives until the end of the expression, long enough to read the flag.
    EXPECT_TRUE((*Call<RetGameWorklistProto>(works).WorkList)[0].WorkPass);

    StoreListProto store;
    store.UserId = user;
    store.Type = 2;
    auto goods = Call<RetStoreListProto>(store);
    ASSERT_EQ(goods.CargoCount, 6);
    EXPECT_EQ((*goods.CargoList)[1].CargoPrice, 30);
    // Sets the balance to exactly the price, so the purchase leaves 30 - 30 = 0.
    SetPoints(user, 30);
    StoreBuyProto buy;
    buy.UserId = user;
    buy.CargoId = (*goods.CargoList)[1].CargoId;
    auto bought = Call<RetStoreBuyProto>(buy);
    EXPECT_TRUE(bought.IsSuccess);
    EXPECT_EQ(bought.Score, 0);
    // Buying the same item again is refused; by now the account owns it and has no points left
    // either.
    EXPECT_FALSE(Call<RetStoreBuyProto>(buy).IsSuccess);

    UserPackageProto package;
    package.UserId = user;
    auto pack = Call<RetUserPackageProto>(package);
    EXPECT_EQ(pack.GoodsCount, 6);
    UserUpdateinfoProto home;
    home.UserId = user;
    home.BgId = buy.CargoId;
    home.PetId = 11;
    EXPECT_TRUE(Call<RetUserUpdateinfoProto>(home).IsSuccess);

    MessageContactwayProto contacts;
    contacts.UserId = user;
    auto ways = Call<RetMessageContactwayProto>(contacts);
    ASSERT_EQ(ways.Count, 3);
    EXPECT_EQ((*ways.ContactwayItemList)[0].Type, 1);
    MessageListProto messages;
    messages.UserId = user;
    EXPECT_EQ(Call<RetMessageListProto>(messages).MessageCount, 2);
    DealProto deal;
    deal.DealType = 1;
    // An agreement can be asked for without a user, so the record leaves that out.
    EXPECT_NE(Call<RetDealProto>(deal).ImgDeal->find("/api_v2/app/agreement"), std::string::npos);
    VideoProto video;
    video.UserId = user;
    // The address is optional in the reply and has to be absent here, not merely empty.
    EXPECT_FALSE(Call<RetVideoProto>(video).VideoUrl);

    GameListProto games;
    games.UserId = user;
    EXPECT_EQ(Call<RetGameListProto>(games).GameCount, 1);
    GameRecordaddProto level;
    level.UserId = user;
    level.GameId = 1;
    level.LevelId = 1;
    level.LevelScore = 50;
    level.LevelPass = 1;
    // Passing the first level brings the progress to 1, and the game's detail below has to show
    // the same level as passed.
    EXPECT_EQ(Call<RetGameRecordaddProto>(level).GameProgress, 1);
    GameDetailProto detail;
    detail.UserId = user;
    detail.GameId = 1;
    auto d = Call<RetGameDetailProto>(detail);
    ASSERT_EQ(d.LevelCount, 5);
    EXPECT_TRUE((*d.LevelList)[0].LevelPass);
}

} // namespace
} // namespace rp::server::test
