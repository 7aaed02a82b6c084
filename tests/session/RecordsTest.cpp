/*
 * Checks the session's plain data records one by one, with no world or platform services set up.
 * The Clear tests first give fields values that differ from what Clear should leave, so a field
 * that was reset and a field that was kept can be told apart afterwards. FilledAccount supplies
 * such an account for the account and user tests. The one piece of state shared beyond a test is
 * the image fetcher, which is static on UserData; the test that installs it also takes it out
 * again.
 */
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "session/AccountEntity.h"
#include "session/CacheData.h"
#include "session/ChannelConfigEntity.h"
#include "session/CommonConst.h"
#include "session/MusicItem.h"
#include "session/UserData.h"

namespace rp {
namespace {

AccountEntity FilledAccount()
{
    AccountEntity a;
    a.Update(9, "open-9", "13800000000", "小明", "http://img/head.png", 120, true, "PAD-1", "bg.png", "pet.png");
    // Update takes ten values by position and none of them is one of these three, so they are
    // filled in separately.
    a.AppleId = "apple-9";
    a.Pwd = "pw";
    a.Time = 77;
    return a;
}

TEST(AccountEntityTest, UpdateSetsTheTenReplyFieldsAndKeepsTheRest)
{
    AccountEntity a;
    // Set before Update runs, so an Update that also wiped these three would fail the last checks.
    a.AppleId = "apple";
    a.Pwd = "pw";
    a.Time = 5;
    a.Update(9, "open-9", "13800000000", "小明", "http://img/head.png", 120, true, "PAD-1", "bg.png", "pet.png");
    EXPECT_EQ(a.Id, 9);
    EXPECT_EQ(a.OpenId, "open-9");
    EXPECT_EQ(a.Mobile, "13800000000");
    EXPECT_EQ(a.NickName, "小明");
    EXPECT_EQ(a.ImgHead, "http://img/head.png");
    EXPECT_EQ(a.Score, 120);
    EXPECT_TRUE(a.IsBind);
    EXPECT_EQ(a.DeviceId, "PAD-1");
    EXPECT_EQ(a.ImgBg, "bg.png");
    EXPECT_EQ(a.ImgPet, "pet.png");
    EXPECT_EQ(a.AppleId, "apple");
    EXPECT_EQ(a.Pwd, "pw");
    EXPECT_EQ(a.Time, 5);
}

TEST(AccountEntityTest, ClearKeepsPasswordAppleIdAndTimeAndShowsTheDefaultPad)
{
    AccountEntity a = FilledAccount();
    a.Clear();
    EXPECT_EQ(a.Id, 0);
    EXPECT_EQ(a.Score, 0);
    EXPECT_FALSE(a.IsBind);
    EXPECT_EQ(a.DeviceId, "Tibu");
    // The expected value is an optional that holds an empty string, so a field reset to null fails
    // here even though it has no text either. The list of pointers lets one check cover six fields
    // without copying them.
    for (const auto* text : {&a.OpenId, &a.Mobile, &a.NickName, &a.ImgHead, &a.ImgBg, &a.ImgPet})
        EXPECT_EQ(*text, std::optional<std::string>("")) << "emptied, not null";
    EXPECT_EQ(a.Pwd, "pw");
    EXPECT_EQ(a.AppleId, "apple-9");
    EXPECT_EQ(a.Time, 77);
}

TEST(UserDataTest, ClearAndDisposeLogTheUserOut)
{
    // Each way of logging out gets a freshly filled user; sharing one would let the second pass on
    // fields the first had already cleared.
    for (bool dispose : {false, true}) {
        UserData user;
        user.AccountId = 9;
        user.AccountEntity = FilledAccount();
        dispose ? user.Dispose() : user.Clear();
        EXPECT_EQ(user.AccountId, 0);
        EXPECT_EQ(user.AccountEntity.Id, 0);
        EXPECT_EQ(user.AccountEntity.DeviceId, "Tibu");
        // The password outlives the logout because the account is emptied by its own rules, not
        // replaced by a new one.
        EXPECT_EQ(user.AccountEntity.Pwd, "pw");
    }
}

TEST(UserDataTest, HeadImageIsAThumbNamedAfterTheOpenId)
{
    struct Case {
        std::optional<std::string> ImgHead;
        std::optional<std::string> OpenId;
        bool HasAsset;
        const char* Name;
    };
    // The picture address alone decides whether there is an asset: null and empty both give none.
    // A null OpenId still gives one, named with the bare prefix "Head". In the rows without an
    // asset, Name is not read.
    const Case cases[] = {
        {"http://img/h.png", "open-9", true, "Headopen-9"},
        {"http://img/h.png", std::nullopt, true, "Head"},
        {"", "open-9", false, ""},
        {std::nullopt, "open-9", false, ""},
    };
    for (const Case& c : cases) {
        UserData user;
        user.AccountEntity.ImgHead = c.ImgHead;
        user.AccountEntity.OpenId = c.OpenId;
        auto asset = user.HeadImageAsset();
        // Fatal, so that a wrong result ends the test before the optional is dereferenced. The
        // address is printed through value_or because it may be null.
        ASSERT_EQ(asset.has_value(), c.HasAsset) << c.ImgHead.value_or("(null)");
        if (!asset) continue;
        EXPECT_EQ(asset->Name, c.Name);
        EXPECT_EQ(asset->Path, *c.ImgHead);
        EXPECT_EQ(asset->Category, AssetCategory::THUMB);
    }
}

TEST(UserDataTest, SetImageHandsTheHeadPictureToTheDownloadCache)
{
    std::vector<AssetEntity> fetched;
    // The lambda holds a reference to the local vector while the fetcher itself is static, so it
    // has to be removed before the vector goes out of scope.
    UserData::SetImageFetcher([&](const AssetEntity& asset, Ref<Image>) { fetched.push_back(asset); });
    UserData user;
    user.SetImage(nullptr);
    EXPECT_TRUE(fetched.empty()) << "no picture, nothing fetched";
    user.AccountEntity.ImgHead = "http://img/h.png";
    user.AccountEntity.OpenId = "o1";
    user.SetImage(nullptr);
    ASSERT_EQ(fetched.size(), 1u);
    EXPECT_EQ(fetched[0].Name, "Heado1");
    EXPECT_EQ(fetched[0].Path, "http://img/h.png");
    UserData::SetImageFetcher(nullptr);
    user.SetImage(nullptr); // no cache installed: logged, no crash
    EXPECT_EQ(fetched.size(), 1u);
}

TEST(CacheDataTest, ClearResetsOnlyTheMetronomeAndTheSignInFlag)
{
    // Bpm, for example, goes from 200 back to 60, while MidiDelay stays at 35.
    CacheData cache;
    cache.Meter = Meter::FourQuarter;
    cache.Note = Note::Semiquaver;
    cache.Bpm = 200;
    cache.AppleLogOn = true;
    cache.MidiDelay = 35;
    cache.MusicId = 3;
    cache.IsReturn = true;
    cache.CourseId = 4;
    cache.CourseLevelId = 2;
    cache.MusicName = "song";
    cache.Chapter = 3;
    cache.CurrGameType = MusicType::Practice;
    cache.Clear();
    EXPECT_EQ(cache.Meter, Meter::OneFour);
    EXPECT_EQ(static_cast<int>(cache.Note), 1);
    EXPECT_EQ(cache.Bpm, 60);
    EXPECT_FALSE(cache.AppleLogOn);
    EXPECT_EQ(cache.MidiDelay, 35);
    EXPECT_EQ(cache.MusicId, 3);
    EXPECT_TRUE(cache.IsReturn);
    EXPECT_EQ(cache.CourseId, 4);
    EXPECT_EQ(cache.CourseLevelId, 2);
    EXPECT_EQ(cache.MusicName, "song");
    EXPECT_EQ(cache.Chapter, 3);
    EXPECT_EQ(cache.CurrGameType, MusicType::Practice);
}

TEST(ChannelConfigEntityTest, RealSourceUrlIsTheSourceUrl)
{
    ChannelConfigEntity config;
    // Before an address is set the result is null, not an empty string.
    EXPECT_EQ(config.RealSourceUrl(), std::nullopt);
    config.SourceUrl = "http://127.0.0.1:8080/res";
    EXPECT_EQ(config.RealSourceUrl(), "http://127.0.0.1:8080/res");
}

TEST(MusicItemTest, FieldsVisitsEveryReplyKeyInOrder)
{
    MusicItem item;
    item.musicId = 3;
    item.musicName = "song";
    item.pass = true;
    std::vector<std::string> keys;
    int visitedId = 0;
    // The visitor is generic because the fields differ in type. The if constexpr is needed for the
    // same reason: the assignment to an int would not compile for the text fields.
    MusicItem::Fields(item, [&](const char* key, auto& field) {
        keys.push_back(key);
        if constexpr (std::is_same_v<std::decay_t<decltype(field)>, int32_t>) {
            if (std::string(key) == "musicId") visitedId = field;
        }
    });
    // Comparing whole vectors checks order and count together, so a missing, extra or swapped key
    // fails.
    EXPECT_EQ(keys, (std::vector<std::string>{"midiFileUrl", "musicFileUrl", "musicId", "musicName", "sort", "unlock",
                                              "pass"}));
    EXPECT_EQ(visitedId, 3);
}

TEST(CommonConstTest, KeysAndTexts)
{
    struct Case {
        const char* Value;
        const char* Expected;
    };
    const Case cases[] = {
        {CommonConst::AppleId, "AppleId"},
        {CommonConst::Mobile, "Mobile"},
        {CommonConst::Pwd, "Pwd"},
        {CommonConst::ShowDealForm, "ShowDealForm"},
        {CommonConst::MobileTip, "手机号格式不正确"},
        {CommonConst::PwdTip, "请输入密码"},
        {CommonConst::BingTip, "请输入设备编码"},
        {CommonConst::NickTip, "请输入昵称"},
        {CommonConst::LogOutTip, "*请谨慎操作，账号注销之后，您的记录将全部销毁"},
        {CommonConst::BingSuccess, "绑定成功"},
        {CommonConst::ChangeNickSuccess, "修改成功"},
        {CommonConst::Dialog, "提示"},
        {CommonConst::Bind, "绑定"},
        {CommonConst::LogOut, "注销"},
        {CommonConst::ChangeNick, "修改昵称"},
    };
    // Compares the characters; EXPECT_EQ on two const char pointers would compare addresses.
    for (const Case& c : cases) EXPECT_STREQ(c.Value, c.Expected);
}

} // namespace
} // namespace rp
