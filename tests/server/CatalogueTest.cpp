/*
 * Runs the server's HTTP calls end to end and compares the answers with values worked out by hand.
 * Most tests put an account straight into the database, send plays through the record call and
 * then read lists, rankings or totals back through the keyed-list helper. The expected numbers
 * rest on content the server already holds at the start, such as songs 101 to 103 and 201 to 203,
 * a demo account with id 1 and its records. Times come from the fixture's clock, which the
 * progress test moves by whole days. The pattern test calls the seeder directly and sends no
 * request.
 */
#include "ServerFixture.h"

namespace rp::server::test {
namespace {

class CatalogueTest : public BothBackends<> {
protected:
    // Bpm, Time and Hits are fixed, and later sums count on them: three calls make 36 hits and 90
    // seconds. The envelope is returned unchecked, so a test that depends on the play being stored
    // has to assert HasError itself.
    Envelope Play(int64_t user, int song, int fraction, int passRate)
    {
        return Post("/vq/game/addRecord",
                    {{"UserId", std::to_string(user)},
                     {"MusicId", std::to_string(song)},
                     {"CourseId", "0"},
                     {"Fraction", std::to_string(fraction)},
                     {"PassRate", std::to_string(passRate)},
                     {"Type", "0"},
                     {"CourseLevelId", "0"},
                     {"Bpm", "72.5"},
                     {"Time", "30"},
                     {"Hits", "12"}},
                    "device-" + std::to_string(user));
    }

    // Keyed list items in key order, checking the "size" member against them.
    static std::vector<Json> Keyed(const Envelope& e)
    {
        std::vector<Json> items;
        if (!e.Inner.is_object()) return items;
        // A missing size reads as -1: the loop is skipped and the list comes back empty, which
        // then shows in the caller's check of the count.
        int size = e.Inner.value("size", -1);
        for (int i = 0; i < size; ++i) {
            EXPECT_TRUE(e.Inner.contains(std::to_string(i))) << i;
            items.push_back(e.Inner[std::to_string(i)]);
        }
        // Catches a size that is too small. With size 3 the keys are "0" to "2", so a key "3"
        // would be an item left out of the count.
        EXPECT_FALSE(e.Inner.contains(std::to_string(size)));
        return items;
    }

    // Accounts made straight in the database, with a device each.
    int64_t MakeUser(const std::string& nick)
    {
        // Held over both inserts, so that no other holder of the lock can insert a row between the
        // first one and the reading of its id.
        auto lock = mServer->Db().Lock();
        mServer->Db().Run("INSERT INTO users(nickname, created_at) VALUES (?, 0)", nick);
        int64_t id = mServer->Db().LastInsertId();
        // The device name must be spelled exactly as Play sends it, "device-" and the id, because
        // that is how the request is tied to this account.
        mServer->Db().Run("INSERT INTO user_devices(user_id, device_id, added_at) VALUES (?, ?, 0)", id,
                          "device-" + std::to_string(id));
        return id;
    }
};
RP_ON_BOTH_BACKENDS(CatalogueTest);

TEST_P(CatalogueTest, SongsAndCoursesUnlockInOrder)
{
    int64_t user = MakeUser("学生");
    std::string u = std::to_string(user);
    auto levels = Keyed(Get("/vq/game/course/level/list?userId=" + u));
    ASSERT_EQ(levels.size(), 4u);
    EXPECT_EQ(levels[0]["unlock"], true);
    EXPECT_EQ(levels[1]["unlock"], false);

    auto songs = Keyed(Get("/vq/game/course/music/list?UserId=" + u + "&Type=0&CourseId=1&CourseLevelId=1"));
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[0]["unlock"], true);
    EXPECT_EQ(songs[1]["unlock"], false);
    for (const auto& song : songs) {
        EXPECT_TRUE(song["musicId"].is_number_integer());
        EXPECT_NE(song["midiFileUrl"].get<std::string>().find("/assets/score/"), std::string::npos);
    }
    // The Type 1 songs of the same course start closed, even the first of them, unlike the Type 0
    // list above.
    EXPECT_EQ(Keyed(Get("/vq/game/course/music/list?UserId=" + u + "&Type=1&CourseId=1&CourseLevelId=1"))[0]["unlock"],
              false);

    // A failed play passes nothing; a pass opens the next song.
    ASSERT_FALSE(Play(user, 101, 40, 50).HasError);
    EXPECT_EQ(Keyed(Get("/vq/game/course/music/list?UserId=" + u + "&Type=0&CourseId=1&CourseLevelId=1"))[1]["unlock"],
              false);
    ASSERT_FALSE(Play(user, 101, 80, 90).HasError);
    songs = Keyed(Get("/vq/game/course/music/list?UserId=" + u + "&Type=0&CourseId=1&CourseLevelId=1"));
    EXPECT_EQ(songs[0]["pass"], true);
    EXPECT_EQ(songs[1]["unlock"], true);
    // One pass out of three is not enough for the second course; it becomes playable below, once
    // 102 and 103 are passed as well.
    EXPECT_EQ(Keyed(Get("/vq/game/course/list?UserId=" + u + "&CourseLevelId=1"))[1]["canPlay"], false);

    Play(user, 102, 80, 90);
    Play(user, 103, 80, 90);
    // The third Type 1 song is open although no Type 1 play was recorded: passing the three Type 0
    // songs did it.
    EXPECT_EQ(Keyed(Get("/vq/game/course/music/list?UserId=" + u + "&Type=1&CourseId=1&CourseLevelId=1"))[2]["unlock"],
              true);
    EXPECT_EQ(Keyed(Get("/vq/game/course/list?UserId=" + u + "&CourseLevelId=1"))[1]["canPlay"], true);
    // The second level needs more than the first course. It stays closed here and opens after 201,
    // 202 and 203 are passed too.
    EXPECT_EQ(Keyed(Get("/vq/game/course/level/list?userId=" + u))[1]["unlock"], false);
    for (int song : {201, 202, 203}) Play(user, song, 80, 90);
    EXPECT_EQ(Keyed(Get("/vq/game/course/level/list?userId=" + u))[1]["unlock"], true);
    // First passes award each song's points once.
    EXPECT_EQ(Points(user), 6 * 5);
    Play(user, 201, 95, 99);
    EXPECT_EQ(Points(user), 6 * 5);
}

// Every catalogue read of the server (which keeps the catalogue in memory) against a second server
// on the same storage that reads it afresh on every call, for accounts at different stages.
TEST_P(CatalogueTest, KeptCatalogueAnswersAsAFreshReadForEveryAccount)
{
    // The copied settings make the second server use the same storage. Port 0 lets it take a free
    // port, since both servers listen at the same time.
    ServerConfig fresh = mServer->Config();
    fresh.Port = 0;
    fresh.CatalogueCache = false;
    ApiServer reference(fresh, std::make_unique<CapturingSms>(), PasswordHasher::Cost{1, 1024, 1});
    ASSERT_TRUE(reference.Start());
    httplib::Client referenceClient("127.0.0.1", reference.Port());

    int64_t beginner = MakeUser("新手");
    int64_t advanced = MakeUser("老手");
    // Leaves this account in the middle of things: the first course is passed and the second is
    // begun, so its lists mix open and closed items.
    for (int song : {101, 102, 103, 201}) ASSERT_FALSE(Play(advanced, song, 80, 90).HasError);
    std::vector<std::string> reads;
    // Ids 0 and 9999 stand for callers without an account made here. The ranges for level, course
    // and type start at 0 on purpose, so that ids matching nothing are compared too. Each user
    // adds 1 + 6 + 8 * 3 = 31 reads, 124 in all.
    for (int64_t user : {int64_t{0}, beginner, advanced, int64_t{9999}}) {
        std::string u = std::to_string(user);
        reads.push_back("/vq/game/course/level/list?userId=" + u);
        for (int level = 0; level <= 5; ++level)
            reads.push_back("/vq/game/course/list?UserId=" + u + "&CourseLevelId=" + std::to_string(level));
        for (int course = 0; course <= 7; ++course)
            for (int type = 0; type <= 2; ++type)
                reads.push_back("/vq/game/course/music/list?UserId=" + u + "&Type=" + std::to_string(type) +
                                "&CourseId=" + std::to_string(course) + "&CourseLevelId=1");
    }
    // The bodies are compared as raw text, so a difference in member order or number format counts
    // as well. A fatal assertion in here leaves the lambda but not the test, which goes on with
    // the next round.
    auto compareAll = [&](const char* when) {
        int unlocked = 0;
        for (const auto& read : reads) {
            std::string kept = Get(read).Raw;
            auto res = referenceClient.Get(read.c_str());
            ASSERT_TRUE(res) << read;
            // The asset addresses name each server's own port.
            std::string expected = res->body;
            // Replaces the colon and the digits and leaves the slash. The search restarts from the
            // beginning each time and still ends, because the two ports differ and a replaced
            // address no longer matches.
            for (size_t at; (at = expected.find(":" + std::to_string(reference.Port()) + "/")) != std::string::npos;)
                expected.replace(at, std::to_string(reference.Port()).size() + 1,
                                 ":" + std::to_string(mServer->Port()));
            EXPECT_EQ(kept, expected) << when << ": " << read;
            // The backslash in the search text is meant: the inner JSON travels as a string inside
            // the outer one, so its quotes are escaped in the raw body.
            for (size_t at = 0; (at = kept.find("unlock\\\":true", at)) != std::string::npos; ++at) ++unlocked;
        }
        EXPECT_GT(unlocked, 10) << when; // the reads cover open and closed items
    };
    // The same reads run twice, so that the second round is answered when the catalogue has
    // already been read and kept.
    compareAll("first reads");
    compareAll("kept catalogue");
    // Progress changes what each account sees, the kept catalogue stays shared.
    for (int song : {202, 203}) ASSERT_FALSE(Play(advanced, song, 80, 90).HasError);
    // Both accounts move on, the advanced one by finishing 201 to 203 and the beginner by a first
    // pass. An answer kept per account instead of worked out from its records would now differ
    // from the reference.
    ASSERT_FALSE(Play(beginner, 101, 80, 90).HasError);
    compareAll("after new passes");
    // A catalogue edit made straight in the storage is seen on the next read.
    {
        // The edit goes past the server's HTTP calls, so no request handler can tell the kept
        // catalogue about it. The block ends the lock before the next request, which the server
        // has to answer from the same database.
        auto lock = mServer->Db().Lock();
        mServer->Db().Run("UPDATE songs SET name = ? WHERE id = 101", "改过的名字");
    }
    EXPECT_NE(Get("/vq/game/course/music/list?UserId=0&Type=0&CourseId=1").Raw.find("改过的名字"), std::string::npos);
    compareAll("after an edit");
}

TEST_P(CatalogueTest, UnknownSongRecordIsRefused)
{
    int64_t user = MakeUser("学生");
    auto e = Play(user, 4242, 10, 10);
    EXPECT_TRUE(e.HasError);
    EXPECT_EQ(e.ErrorCode, Code(SysCode::SongMissing));
    // Song 101 exists, so the refusal is due to the pass rate alone: 101 is one more than a
    // percentage can be.
    auto bad = Play(user, 101, 10, 101);
    EXPECT_EQ(bad.ErrorCode, Code(SysCode::BadRequest));
}

TEST_P(CatalogueTest, SongRankingStartsWithTheCallersStanding)
{
    std::vector<int64_t> users;
    // Sixty accounts are ten more than the ranking lists, so the cut at 50 really takes effect.
    for (int i = 0; i < 60; ++i) users.push_back(MakeUser("玩家" + std::to_string(i)));
    // The fractions run from 100 to 159 without ties, which fixes the order: index 59 leads with
    // 159, and index 57 with 157 is third.
    for (int i = 0; i < 60; ++i) ASSERT_FALSE(Play(users[i], 101, 100 + i, 90).HasError);
    int64_t loner = MakeUser("新人");

    // Without a record: a placeholder without a place, then the best 50.
    auto ranking = Keyed(Get("/vq/game/course/music/rank?musicId=101&userId=" + std::to_string(loner)));
    ASSERT_EQ(ranking.size(), 51u);
    EXPECT_EQ(ranking[0]["uid"], loner);
    EXPECT_EQ(ranking[0]["rankPosition"], -1);
    EXPECT_EQ(ranking[0]["name"], "新人");
    EXPECT_EQ(ranking[1]["fraction"], 159);
    EXPECT_EQ(ranking[1]["rankPosition"], 1);
    EXPECT_EQ(ranking[50]["rankPosition"], 50);
    for (const auto& entry : ranking)
        for (const char* member : {"dummy", "name", "passRate", "rankPosition", "uid", "fraction"})
            EXPECT_TRUE(entry.contains(member)) << member;

    // A ranked caller is entry 0 with its place and is not listed again.
    auto mine = Keyed(Get("/vq/game/course/music/rank?musicId=101&userId=" + std::to_string(users[57])));
    // Still one entry for the caller and 50 others. As the caller is left out of the list, one
    // more account moves up to fill it.
    ASSERT_EQ(mine.size(), 51u);
    EXPECT_EQ(mine[0]["uid"], users[57]);
    EXPECT_EQ(mine[0]["rankPosition"], 3);
    EXPECT_EQ(mine[0]["dummy"], false);
    for (size_t i = 1; i < mine.size(); ++i) EXPECT_NE(mine[i]["uid"], users[57]);
}

TEST_P(CatalogueTest, UsersRankingShape)
{
    int64_t a = MakeUser("甲"), b = MakeUser("乙"), c = MakeUser("丙");
    // An account's total adds up its songs: a has 90, b has 95 + 50 = 145, and c stays without a
    // record.
    Play(a, 101, 90, 90);
    Play(b, 101, 95, 90);
    Play(b, 102, 50, 90);
    auto ranking = Keyed(Get("/vq/game/rank/list?userId=" + std::to_string(a) + "&pageSize=50"));
    // Entry 0 is the caller; the list holds everyone with a record, the demo account included.
    ASSERT_EQ(ranking.size(), 4u);
    // Unlike in the song ranking, a caller with a record also keeps its place in the list: entry 0
    // is a, followed by the demo account, b and a again, four in all.
    EXPECT_EQ(ranking[0]["uid"], a);
    EXPECT_EQ(ranking[0]["fraction"], 90);
    EXPECT_EQ(ranking[1]["uid"], 1); // demo account: 92 + 85
    EXPECT_EQ(ranking[2]["uid"], b); // 145
    EXPECT_EQ(ranking[2]["rankPosition"], 2);
    EXPECT_EQ(ranking[3]["rankPosition"], 3);
    EXPECT_EQ(ranking[2]["courseName"], "第一课 四分音符");
    EXPECT_EQ(ranking[2]["levelId"], 1);
    EXPECT_EQ(ranking[2]["maxCarnetValue"], 2);
    for (const auto& entry : ranking)
        for (const char* member :
             {"uid", "name", "courseName", "maxCarnetValue", "rankPosition", "fraction", "levelId"})
            EXPECT_TRUE(entry.contains(member)) << member;
    auto unranked = Keyed(Get("/vq/game/rank/list?userId=" + std::to_string(c) + "&pageSize=50"));
    // A caller without a record gets place 0 here, where the song ranking answers -1.
    EXPECT_EQ(unranked[0]["rankPosition"], 0);
    EXPECT_EQ(unranked[0]["name"], "丙");
    // The page size limits the list and does not count the caller's own entry: 1 + 2 = 3.
    EXPECT_EQ(Keyed(Get("/vq/game/rank/list?userId=" + std::to_string(c) + "&pageSize=2")).size(), 3u);
}

TEST_P(CatalogueTest, StatisticsSumTheSongRecords)
{
    int64_t user = MakeUser("学生");
    Play(user, 101, 40, 50);
    Play(user, 101, 80, 90);
    Play(user, 102, 70, 70);
    auto totals = Get("/vq/game/myTotalStatistics?userId=" + std::to_string(user));
    // Three plays of 12 hits and 30 seconds each; the failed first play counts towards both sums.
    EXPECT_EQ(totals.Inner["totalHits"], 36);
    EXPECT_EQ(totals.Inner["totalTime"], 90);
    auto lines = Keyed(Get("/vq/game/myStatistics?userId=" + std::to_string(user)));
    ASSERT_EQ(lines.size(), 2u);
    // Lines are picked by song name, so the test does not depend on their order. Song 101 was
    // played twice: 2 * 12 = 24 hits, with the fraction and pass rate of the better play.
    for (const auto& line : lines) {
        if (line["musicName"] == "四分音符") {
            EXPECT_EQ(line["count"], 2);
            EXPECT_EQ(line["fraction"], 80);
            EXPECT_EQ(line["passRate"], 90);
            EXPECT_EQ(line["hits"], 24);
            EXPECT_FLOAT_EQ(line["bpm"].get<float>(), 72.5f);
        }
    }
}

// A run's timing travels with its record: stored, and returned with the song's line; clients that
// send none still record, and a malformed histogram is refused.
TEST_P(CatalogueTest, RecordsKeepTheirTimingSummary)
{
    int64_t user = MakeUser("学生");
    const std::string u = std::to_string(user);
    // Takes the timing fields as a list to append, so that a call can leave them out, send some of
    // them or send broken ones while the rest of the record stays valid.
    auto play = [&](int song, std::vector<std::pair<std::string, std::string>> timing) {
        Fields f{{"UserId", u},          {"MusicId", std::to_string(song)},
                 {"CourseId", "0"},      {"Fraction", "10"},
                 {"PassRate", "80"},     {"Type", "0"},
                 {"CourseLevelId", "0"}, {"Bpm", "60"},
                 {"Time", "30"},         {"Hits", "12"}};
        for (auto& kv : timing) f.push_back(kv);
        return Post("/vq/game/addRecord", f, "device-" + u);
    };
    // Builds thirty comma-separated counts, all zero except index 18, which holds the 12 hits of
    // the run.
    std::string histogram = "0";
    for (int i = 1; i < 30; ++i) histogram += i == 18 ? ",12" : ",0";
    EXPECT_FALSE(play(101, {}).HasError) << "a client that sends no timing";
    EXPECT_FALSE(
        play(101, {{"TimingMean", "30.04"}, {"TimingSpread", "2.5"}, {"TimingHistogram", histogram}}).HasError);
    EXPECT_FALSE(play(102, {{"TimingMean", "0"}, {"TimingSpread", "0"}}).HasError) << "no histogram: no timing";

    // In turn: 3 counts, 31 counts, 29 counts (the cut removes the leading "0,"), a first count
    // that is no number, and a negative first count.
    for (const std::string bad : {std::string("1,2,3"), histogram + ",1", histogram.substr(2),
                                  std::string("x") + histogram.substr(1), std::string("-1") + histogram.substr(1)}) {
        EXPECT_TRUE(play(101, {{"TimingMean", "1"}, {"TimingSpread", "1"}, {"TimingHistogram", bad}}).HasError) << bad;
    }
    // The histogram is valid in all of these, so the refusal has to come from the mean or the
    // spread: too large, too small, negative or not a number.
    for (auto [mean, spread] : {std::pair{"151", "1"}, std::pair{"-151", "1"}, std::pair{"1", "-1"},
                                std::pair{"nan", "1"}, std::pair{"1", "301"}}) {
        EXPECT_TRUE(
            play(101, {{"TimingMean", mean}, {"TimingSpread", spread}, {"TimingHistogram", histogram}}).HasError)
            << mean << " " << spread;
    }

    auto lines = Keyed(Get("/vq/game/myStatistics?userId=" + u));
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        if (line["musicName"] == "四分音符") {
            // The ten refused plays of this song left nothing behind; the two accepted ones are
            // counted, with and without timing.
            EXPECT_EQ(line["count"], 2);
            // 30.04 was sent and 30.0 comes back, while the spread keeps its 2.5, which fits
            // rounding to one decimal.
            EXPECT_DOUBLE_EQ(line["timingMean"].get<double>(), 30.0);
            EXPECT_DOUBLE_EQ(line["timingSpread"].get<double>(), 2.5);
            EXPECT_EQ(line["timingHistogram"], histogram);
        } else {
            // Song 102 was sent with a mean and a spread but no histogram, so its line has no
            // timing members at all, rather than zeros.
            EXPECT_FALSE(line.contains("timingMean")) << line.dump();
        }
    }
}

// The records screen's charts: minutes of each of the last 30 days, the last runs with their
// accuracy and mean offset, and the streak of days practised.
TEST_P(CatalogueTest, ProgressCountsMinutesPerDayRunsAndTheStreak)
{
    int64_t user = MakeUser("学生");
    const std::string u = std::to_string(user);
    auto empty = Get("/vq/game/myProgress?userId=" + u);
    ASSERT_FALSE(empty.HasError);
    // The day list has its full length even without a single run, so a chart can rely on 30
    // entries.
    EXPECT_EQ(empty.Inner["days"].size(), 30u);
    EXPECT_EQ(empty.Inner["sessions"].size(), 0u);
    EXPECT_EQ(empty.Inner["streak"], 0);

    std::string histogram = "0";
    for (int i = 1; i < 30; ++i) histogram += i == 18 ? ",12" : ",0";
    // Kept because the loop below moves the clock; all later days are counted from this moment.
    const int64_t start = mNow;
    // Three days in a row, two runs on the last, then 25 runs to pass the sessions' cap.
    for (int day : {2, 1, 0}) {
        // Goes from two days ago up to today, so the clock is back at the start when the loop ends
        // and the next record falls on today. The pass rates are 52, 51 and 50.
        mNow = start - day * 86400;
        Play(user, 101, 40, 50 + day);
    }
    Post("/vq/game/addRecord",
         {{"UserId", u},
          {"MusicId", "101"},
          {"CourseId", "0"},
          {"Fraction", "10"},
          {"PassRate", "91"},
          {"Type", "0"},
          {"CourseLevelId", "0"},
          {"Bpm", "60"},
          {"Time", "90"},
          {"Hits", "12"},
          {"TimingMean", "30"},
          {"TimingSpread", "1"},
          {"TimingHistogram", histogram}},
         "device-" + u);
    auto p = Get("/vq/game/myProgress?userId=" + u);
    ASSERT_FALSE(p.HasError);
    const Json& days = p.Inner["days"];
    ASSERT_EQ(days.size(), 30u);
    EXPECT_DOUBLE_EQ(days[29]["minutes"].get<double>(), 2.0); // 30 s + 90 s today
    // Days run from oldest to newest, with today at index 29. Yesterday and the day before hold
    // one run of 30 seconds each, which is half a minute.
    EXPECT_DOUBLE_EQ(days[28]["minutes"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(days[27]["minutes"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(days[26]["minutes"].get<double>(), 0.0);
    EXPECT_EQ(p.Inner["streak"], 3);
    const Json& sessions = p.Inner["sessions"];
    // Three plays from the loop and the one with timing, oldest first: the 52 of two days ago
    // leads and the 91 of today ends the list.
    ASSERT_EQ(sessions.size(), 4u);
    EXPECT_EQ(sessions[0]["accuracy"], 52);
    EXPECT_FALSE(sessions[0].contains("timingMean"));
    EXPECT_EQ(sessions[3]["accuracy"], 91);
    EXPECT_DOUBLE_EQ(sessions[3]["timingMean"].get<double>(), 30.0);

    // With the four earlier runs this makes 29, of which the answer keeps 20.
    for (int i = 0; i < 25; ++i) Play(user, 101, 40, i);
    EXPECT_EQ(Get("/vq/game/myProgress?userId=" + u).Inner["sessions"].size(), 20u);
    // A day without practice in between: the streak starts again.
    mNow = start + 2 * 86400;
    // The clock stands two days after the last run, so the day in between is empty and the three
    // earlier days no longer count. The next play starts again at 1 instead of going on to 4.
    EXPECT_EQ(Get("/vq/game/myProgress?userId=" + u).Inner["streak"], 0);
    Play(user, 101, 40, 60);
    EXPECT_EQ(Get("/vq/game/myProgress?userId=" + u).Inner["streak"], 1);
}

TEST_P(CatalogueTest, SongInfoAndScoreFileDecrypt)
{
    int64_t user = MakeUser("学生");
    auto info = Post("/api_v2/music/musicInfo", {{"UserId", std::to_string(user)}, {"MusicId", "205"}},
                     "device-" + std::to_string(user));
    ASSERT_FALSE(info.HasError) << info.Raw;
    EXPECT_EQ(info.Inner["music_name"], "跨小节连音");
    std::string url = info.Inner["midi_file_url"];
    // The address in the answer is absolute; cutting it at the path lets the fixture's own client
    // fetch the file.
    auto res = mClient->Get(url.substr(url.find("/assets/")).c_str());
    ASSERT_EQ(res->status, 200);
    // The layers come off in the reverse order of writing: Base64 first, then AES-128 in ECB mode
    // with the configured score key, and the JSON text last.
    auto cipher = Base64Decode(res->body);
    ASSERT_TRUE(cipher);
    auto plain = Aes128EcbDecrypt(*cipher, mServer->Config().ScoreKey);
    ASSERT_TRUE(plain);
    Json score = Json::parse(*plain);
    EXPECT_EQ(score["BPM"], 80);
    EXPECT_EQ(score["TimeSignature"]["Numerator"], 4);
    ASSERT_GT(score["Notes"].size(), 4u);
    EXPECT_EQ(score["Notes"][0]["Time"], 2.0);
    EXPECT_EQ(score["Notes"][3]["Duration"], 960); // the half note that crosses the bar line
}

TEST_P(CatalogueTest, WrittenPatternsBecomeScoreNotes)
{
    struct Case {
        const char* Notes;
        std::vector<std::pair<int, int>> PitchDuration;
    };
    // The letter picks the pitch and the number the note value, with 480 for a quarter, so R16
    // lasts 120. A dot adds half (480 to 720), t takes two thirds (240 to 160), and _ ties another
    // value on (960 + 480 = 1440). The sign > changes the pitch, for example R from 15 to 14 and X
    // from 38 to 50, and - gives pitch 0.
    std::vector<Case> cases = {
        {"R4 L8 R16 L32", {{15, 480}, {13, 240}, {14 - 14 + 15, 120}, {13, 60}}},
        {"R>4. L>8t X2_4 -8", {{14, 720}, {12, 160}, {38, 1440}, {0, 240}}},
        {"X>1 ~2 F4t", {{50, 1920}, {37, 960}, {39, 320}}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto score = CatalogueSeeder::ScoreFromPattern({{"bpm", 60}, {"notes", c.Notes}}, error);
        ASSERT_TRUE(score) << error;
        ASSERT_EQ((*score)["Notes"].size(), c.PitchDuration.size()) << c.Notes;
        for (size_t i = 0; i < c.PitchDuration.size(); ++i) {
            EXPECT_EQ((*score)["Notes"][i]["Pitch"], c.PitchDuration[i].first) << c.Notes << " " << i;
            EXPECT_EQ((*score)["Notes"][i]["Duration"], c.PitchDuration[i].second) << c.Notes << " " << i;
        }
    }
    std::string error;
    // At 120 beats a minute a quarter lasts half a second. Starting from the offset of 1.5, the
    // second note falls at 2.0 and the third, after an eighth, at 2.25.
    auto timed = CatalogueSeeder::ScoreFromPattern({{"bpm", 120}, {"offset", 1.5}, {"notes", "R4 L8 R8"}}, error);
    EXPECT_DOUBLE_EQ((*timed)["Notes"][1]["Time"].get<double>(), 2.0);
    EXPECT_DOUBLE_EQ((*timed)["Notes"][2]["Time"].get<double>(), 2.25);
    // A length that is no note value, an unknown letter, a tie with nothing after it, and a letter
    // without a length.
    for (const char* bad : {"R3", "Q4", "R4_", "R"}) {
        EXPECT_FALSE(CatalogueSeeder::ScoreFromPattern({{"notes", bad}}, error)) << bad;
    }
}

TEST_P(CatalogueTest, DelayPagesVideoAndOlderGameCalls)
{
    int64_t user = MakeUser("学生");
    std::string u = std::to_string(user), device = "device-" + u;
    EXPECT_EQ(Get("/vq/game/midi/config?userId=" + u).Inner["delayValue"], 0);
    EXPECT_FALSE(Post("/vq/game/midi/config", {{"uid", u}, {"delayValue", "35"}}, device).HasError);
    EXPECT_EQ(Get("/vq/game/midi/config?userId=" + u).Inner["delayValue"], 35);
    EXPECT_EQ(Post("/vq/game/midi/config", {{"uid", u}, {"delayValue", "2500"}}, device).ErrorCode,
              Code(SysCode::BadRequest));

    auto deal = Post("/api_v2/deal", {{"DealType", "2"}}, device);
    ASSERT_TRUE(Ok(deal));
    std::string page = deal.Inner["ImgDeal"];
    // The page address is absolute as well and is cut back to its path for the fixture's client.
    auto res = mClient->Get(page.substr(page.find("/api_v2/")).c_str());
    ASSERT_EQ(res->status, 200);
    EXPECT_NE(res->body.find("隐私政策"), std::string::npos);

    auto video = Post("/api_v2/video", {{"UserId", u}}, device);
    ASSERT_TRUE(Ok(video));
    // Having no video is not an error: the call succeeds and the address is null.
    EXPECT_TRUE(video.Inner["VideoUrl"].is_null());

    auto games = Post("/api_v2/game/list", {{"UserId", u}}, device);
    ASSERT_EQ(games.Inner["GameCount"], 1);
    auto add =
        Post("/api_v2/game/recordadd",
             {{"UserId", u}, {"GameId", "1"}, {"LevelId", "2"}, {"LevelScore", "70"}, {"LevelPass", "1"}}, device);
    ASSERT_TRUE(Ok(add)) << add.Raw;
    EXPECT_EQ(add.Inner["GameProgress"], 1);
    EXPECT_EQ(add.Inner["Score"], 10);
    auto detail = Post("/api_v2/game/detail", {{"UserId", u}, {"GameId", "1"}}, device);
    ASSERT_EQ(detail.Inner["LevelCount"], 5);
    int i = 0;
    // The level recorded above, number 2, is looked for as the second item, so the test needs no
    // knowledge of the keys.
    for (auto& [key, level] : detail.Inner.items()) {
        if (i++ == 1) {
            EXPECT_EQ(level["LevelScore"], 70);
            EXPECT_EQ(level["LevelPass"], true);
        }
    }
    // The game has five levels, so 6 is the first number past the end. The refusal is read with
    // MsgCode here, where the /vq/ calls above are checked through ErrorCode.
    EXPECT_EQ(MsgCode(Post("/api_v2/game/recordadd",
                           {{"UserId", u}, {"GameId", "1"}, {"LevelId", "6"}, {"LevelScore", "1"}, {"LevelPass", "1"}},
                           device)),
              Code(SysCode::ValueOutOfRange));

    auto contacts = Post("/api_v2/message/contactway", {{"UserId", u}}, device);
    // A new account already sees three contacts and two messages, though the test created none.
    EXPECT_EQ(contacts.Inner["Count"], 3);
    auto messages = Post("/api_v2/message/list", {{"UserId", u}}, device);
    EXPECT_EQ(messages.Inner["MessageCount"], 2);
}

} // namespace
} // namespace rp::server::test
