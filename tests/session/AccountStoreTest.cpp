/*
 * Tests how AccountStore splits a saved log-on between two stores: the password belongs in the
 * credential store, the mobile number in the preferences, and a password still found in the
 * preferences is moved across. AccountStore is called without an object and works on whatever
 * stores Platform holds, so each install decides what the next calls see. The in-memory tests use
 * the fixture's stores, whose FailWrites and SaveCount force a refusal or show a save. The restart
 * tests put file-backed stores over a scratch folder and install them again to stand for the next
 * run.
 */
#include "SessionFixture.h"

#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "platform/storage/FileCredentials.h"
#include "platform/storage/JsonPreferences.h"
#include "session/AccountStore.h"
#include "session/CommonConst.h"

namespace rp::test {
namespace {

using AccountStoreTest = StartupTest;

// The app's own stores over one folder, as a run of the app opens them.
void InstallFileStores(const std::filesystem::path& folder)
{
    // Each call builds new store objects, so a value read after a second call must have come from
    // the folder and not from memory. The fixture's mPrefs and mCredentials are not updated here;
    // tests that call this check through the app's own classes or the files.
    PlatformServices services;
    services.Preferences = std::make_unique<JsonPreferences>(folder / "config");
    services.Credentials = std::make_unique<FileCredentials>(folder / "data");
    services.System = std::make_unique<FakeSystem>();
    Platform::Install(std::move(services));
}

TEST_F(AccountStoreTest, ThePasswordGoesToTheCredentialStoreOnly)
{
    ASSERT_TRUE(AccountStore::SaveMobileLogOn("13800000000", "s3cret"));
    EXPECT_EQ(mPrefs->GetString(CommonConst::Mobile), "13800000000");
    EXPECT_FALSE(mPrefs->HasKey(CommonConst::Pwd));
    EXPECT_EQ(mCredentials->Get(CommonConst::Pwd), "s3cret");
    EXPECT_EQ(AccountStore::Pwd(), "s3cret");
    EXPECT_EQ(AccountStore::Mobile(), "13800000000");
    // Pwd is absent from the preferences, as checked above, so HasKey can only answer true by
    // looking in the credential store.
    EXPECT_TRUE(AccountStore::HasKey(CommonConst::Pwd));
}

TEST_F(AccountStoreTest, AFailingCredentialStoreNeverFallsBackToPlainPreferences)
{
    mCredentials->FailWrites = true;
    Log::Capture log;
    EXPECT_FALSE(AccountStore::SetString(CommonConst::Pwd, "s3cret"));
    EXPECT_FALSE(mPrefs->HasKey(CommonConst::Pwd));
    EXPECT_EQ(AccountStore::Pwd(), std::nullopt);
    EXPECT_FALSE(log.Contains("s3cret")) << "secrets never reach the log";
}

TEST_F(AccountStoreTest, ForgettingALogOnRemovesOnlyItsKeys)
{
    struct Case {
        bool Apple;
        bool MobileLeft, PwdLeft, AppleLeft;
    };
    // With Apple false, Mobile and Pwd go and AppleId stays; with Apple true it is the reverse.
    // Both log-ons are saved before each call, so a key removed from the wrong side shows up.
    const Case cases[] = {{false, false, false, true}, {true, true, true, false}};
    for (const Case& c : cases) {
        InstallMemoryPlatform();
        ASSERT_TRUE(AccountStore::SaveMobileLogOn("13800000000", "pw"));
        ASSERT_TRUE(AccountStore::SetString(CommonConst::AppleId, "apple"));
        ASSERT_TRUE(AccountStore::SetDealAccepted());
        EXPECT_TRUE(AccountStore::ForgetLogOn(c.Apple));
        EXPECT_EQ(AccountStore::HasKey(CommonConst::Mobile), c.MobileLeft);
        EXPECT_EQ(AccountStore::HasKey(CommonConst::Pwd), c.PwdLeft);
        EXPECT_EQ(AccountStore::HasKey(CommonConst::AppleId), c.AppleLeft);
        EXPECT_TRUE(AccountStore::DealAccepted()) << "the accepted agreement stays";
    }
}

TEST_F(AccountStoreTest, WithoutStoresReadsAreEmptyAndWritesFail)
{
    Platform::Install({});
    EXPECT_EQ(AccountStore::Pwd(), std::nullopt);
    EXPECT_EQ(AccountStore::Mobile(), std::nullopt);
    EXPECT_FALSE(AccountStore::SetString(CommonConst::Pwd, "pw"));
    EXPECT_FALSE(AccountStore::SetString(CommonConst::Mobile, "1"));
    // True means no plain password is left waiting, not that one was moved, so having no stores at
    // all still counts as success.
    EXPECT_TRUE(AccountStore::MigratePlainPassword());
}

TEST_F(AccountStoreTest, PlainPasswordIsMovedOnceAndDeleted)
{
    struct Case {
        const char* Name;
        std::optional<std::string> StoredText;
        std::optional<int> StoredNumber;
        std::optional<std::string> AlreadyInCredentials;
        std::optional<std::string> Expected;
    };
    // A plain password wins over a secret already held: pw-2 replaces older. The number 123456
    // arrives as the text 123456, and an empty text is still moved, so the result is a present but
    // empty value. With nothing in the preferences, kept stays as it was.
    const Case cases[] = {
        {"text", "pw-1", std::nullopt, std::nullopt, "pw-1"},
        {"replaces an older secret", "pw-2", std::nullopt, "older", "pw-2"},
        {"digits kept as a number", std::nullopt, 123456, std::nullopt, "123456"},
        {"empty text", "", std::nullopt, std::nullopt, ""},
        {"nothing to move", std::nullopt, std::nullopt, "kept", "kept"},
    };
    for (const Case& c : cases) {
        InstallMemoryPlatform();
        if (c.StoredText) mPrefs->SetString(CommonConst::Pwd, *c.StoredText);
        if (c.StoredNumber) mPrefs->SetInt(CommonConst::Pwd, *c.StoredNumber);
        if (c.AlreadyInCredentials) mCredentials->Set(CommonConst::Pwd, *c.AlreadyInCredentials);
        mPrefs->SetString(CommonConst::Mobile, "13800000000");
        Log::Capture log;
        EXPECT_TRUE(AccountStore::MigratePlainPassword()) << c.Name;
        EXPECT_FALSE(mPrefs->HasKey(CommonConst::Pwd)) << c.Name;
        EXPECT_EQ(mCredentials->Get(CommonConst::Pwd), c.Expected) << c.Name;
        EXPECT_EQ(mPrefs->GetString(CommonConst::Mobile), "13800000000") << c.Name;
        if (c.Expected && !c.Expected->empty()) {
            EXPECT_FALSE(log.Contains(*c.Expected)) << c.Name;
        }
        // A second start finds nothing more to do.
        int saves = mPrefs->SaveCount;
        // The count is taken after the first migration, which may save; an equal count afterwards
        // shows that the second call did not even rewrite unchanged preferences.
        EXPECT_TRUE(AccountStore::MigratePlainPassword()) << c.Name;
        EXPECT_EQ(mPrefs->SaveCount, saves) << c.Name;
        EXPECT_EQ(mCredentials->Get(CommonConst::Pwd), c.Expected) << c.Name;
    }
}

TEST_F(AccountStoreTest, PlainPasswordStaysWhenTheCredentialStoreRefusesIt)
{
    mPrefs->SetString(CommonConst::Pwd, "pw-1");
    mCredentials->FailWrites = true;
    Log::Capture log;
    EXPECT_FALSE(AccountStore::MigratePlainPassword());
    // The plain copy may be removed only after the credential store has accepted the password,
    // because until then it is the only copy. The retry below depends on it still being there.
    EXPECT_EQ(mPrefs->GetString(CommonConst::Pwd), "pw-1") << "not lost";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "credential store"));
    EXPECT_FALSE(log.Contains("pw-1"));

    mCredentials->FailWrites = false; // the next start
    EXPECT_TRUE(AccountStore::MigratePlainPassword());
    EXPECT_FALSE(mPrefs->HasKey(CommonConst::Pwd));
    EXPECT_EQ(mCredentials->Get(CommonConst::Pwd), "pw-1");
}

TEST_F(AccountStoreTest, MigrationOnDiskLeavesNoPlainPasswordAndSurvivesARestart)
{
    ScratchFolder folder("migrate");
    std::filesystem::create_directories(folder.Path() / "config");
    {
        // The inner block closes the stream, so the text is written out before the stores open the
        // file.
        std::ofstream out(folder.Path() / "config" / "preferences.json");
        out << R"({"Mobile": "13800000000", "Pwd": "legacy-pw", "mute": 1})";
    }
    InstallFileStores(folder.Path());
    ASSERT_TRUE(AccountStore::MigratePlainPassword());

    // Reads the raw file, since a key dropped only in memory would look gone through the store yet
    // remain on disk.
    std::string prefsText = ReadFile(folder.Path() / "config" / "preferences.json");
    EXPECT_EQ(prefsText.find("legacy-pw"), std::string::npos) << prefsText;
    EXPECT_NE(prefsText.find("13800000000"), std::string::npos);
    // Without a Secret Service the password lives in the user's private file, never the preferences.
    const std::filesystem::path secretFile = folder.Path() / "data" / "credentials.json";
    EXPECT_NE(ReadFile(secretFile).find("legacy-pw"), std::string::npos);
    // Masking with perms::all keeps the nine permission bits and drops the special ones, so this
    // demands exactly 0600.
    EXPECT_EQ(std::filesystem::status(secretFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    InstallFileStores(folder.Path()); // the next run
    EXPECT_EQ(AccountStore::Pwd(), "legacy-pw");
    EXPECT_EQ(AccountStore::Mobile(), "13800000000");
    EXPECT_EQ(Platform::Get().Preferences->GetInt("mute"), 1);
}

TEST_F(AccountStoreTest, SavedLogOnSurvivesARestartOfTheApp)
{
    ScratchFolder folder("restart");
    InstallFileStores(folder.Path());
    ASSERT_TRUE(AccountStore::SaveMobileLogOn("13900000000", "密码-1"));
    ASSERT_TRUE(AccountStore::SetDealAccepted());

    InstallFileStores(folder.Path());
    EXPECT_EQ(AccountStore::Mobile(), "13900000000");
    EXPECT_EQ(AccountStore::Pwd(), "密码-1");
    EXPECT_TRUE(AccountStore::DealAccepted());
    EXPECT_EQ(Platform::Get().Preferences->GetString(CommonConst::ShowDealForm), "true");

    ASSERT_TRUE(AccountStore::ForgetLogOn(false));
    // A third opening shows that the removal reached the files too, not just the stores in memory.
    InstallFileStores(folder.Path());
    EXPECT_EQ(AccountStore::Mobile(), std::nullopt);
    EXPECT_EQ(AccountStore::Pwd(), std::nullopt);
}

TEST_F(AccountStoreTest, MuteSurvivesARestartOfTheApp)
{
    ScratchFolder folder("mute");
    InstallFileStores(folder.Path());
    auto* data = MakeComponent<DataComponent>(MakeEntry(), "Data");
    EXPECT_FALSE(data->Setting()->Mute());
    data->Setting()->SetMute(true);

    RestartWorld();
    InstallFileStores(folder.Path());
    auto* next = MakeComponent<DataComponent>(MakeEntry(), "Data");
    EXPECT_TRUE(next->Setting()->Mute());
}

} // namespace
} // namespace rp::test
