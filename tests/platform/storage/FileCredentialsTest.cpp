/*
 * Checks the credentials store that keeps secrets in a file, including what it does with damaged
 * files and with the older encrypted format. Most tests write through one store and read through a
 * second one on the same folder, so the answer has to come from disk. A file that cannot be read
 * is renamed and kept, and the store carries on empty. The older format is read as it is and
 * replaced at the first write.
 */
#include "StorageFixture.h"

#include "engine/Log.h"
#include "platform/storage/FileCredentials.h"

namespace rp::test {
namespace {

TEST(FileCredentialsTest, SecretsSurviveARestart)
{
    ScratchFolder folder("cred-restart");
    // The length is given because a plain literal would end at the NUL and leave just the letter
    // a.
    const std::string withNul("a\0b", 3);
    {
        FileCredentials store(folder.Path() / "data");
        ASSERT_TRUE(store.Set("Pwd", "s3cret-密码"));
        ASSERT_TRUE(store.Set("Other", withNul));
        ASSERT_TRUE(store.Set("Empty", ""));
        ASSERT_TRUE(store.Set("Gone", "x"));
        ASSERT_TRUE(store.Remove("Gone"));
        // Removing a name that was never stored counts as success.
        ASSERT_TRUE(store.Remove("NeverThere"));
    }
    FileCredentials next(folder.Path() / "data");
    EXPECT_EQ(next.Get("Pwd"), "s3cret-密码");
    EXPECT_EQ(next.Get("Other"), withNul);
    // An empty secret is a stored value and must not come back as nullopt, which means missing.
    EXPECT_EQ(next.Get("Empty"), "");
    EXPECT_EQ(next.Get("Gone"), std::nullopt);
    EXPECT_EQ(next.Get("NeverThere"), std::nullopt);
}

TEST(FileCredentialsTest, OnlyTheUserCanReadTheFileAndNoKeyLiesBesideIt)
{
    ScratchFolder folder("cred-mode");
    FileCredentials store(folder.Path() / "data");
    ASSERT_TRUE(store.Set("Pwd", "correct-horse-battery-staple"));
    EXPECT_EQ(Mode(store.FilePath()), 0600u);
    // The data folder is made by the store, not by the test, so its mode is the store's doing.
    EXPECT_EQ(Mode(folder.Path() / "data"), 0700u);
    EXPECT_FALSE(std::filesystem::exists(store.KeyPath()));
    EXPECT_FALSE(std::filesystem::exists(store.LegacyPath()));
}

TEST(FileCredentialsTest, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty)
{
    // In turn: JSON cut off in the middle, an array instead of an object, a number where a text
    // belongs, and bytes that are not JSON.
    for (const std::string damaged : {"{\"Pwd\":", "[\"Pwd\"]", "{\"Pwd\":1}", "\x01\x02 not json"}) {
        ScratchFolder folder("cred-damage");
        FileCredentials store(folder.Path() / "data");
        ASSERT_TRUE(store.Set("Pwd", "s3cret"));
        WriteFile(store.FilePath(), damaged);

        // Capture starts before the store is made, so the warning is caught whether it comes at
        // opening or at the first read.
        Log::Capture log;
        FileCredentials next(folder.Path() / "data");
        EXPECT_EQ(next.Get("Pwd"), std::nullopt) << damaged;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be read")) << damaged;
        auto aside = FilesStartingWith(folder.Path() / "data", "credentials.json.unreadable-");
        ASSERT_EQ(aside.size(), 1u) << damaged;
        EXPECT_EQ(ReadFile(aside[0]), damaged) << "kept, not destroyed";

        // A damaged file must not block later writes: the same store accepts a new secret and a
        // fresh one reads it back.
        EXPECT_TRUE(next.Set("Pwd", "new")) << damaged;
        EXPECT_EQ(FileCredentials(folder.Path() / "data").Get("Pwd"), "new") << damaged;
    }
}

// A file of the earlier encrypted kind, with its key beside it, as an install of the last release left it.
class LegacyCredentials : public ::testing::Test {
protected:
    // Also called by hand in a loop below. copy_file fails if its target exists, so the data
    // folder has to be removed before a repeated call.
    void SetUp() override
    {
        std::filesystem::create_directories(mData);
        const std::filesystem::path fixtures = std::filesystem::path(RP_STORAGE_FIXTURES);
        std::filesystem::copy_file(fixtures / "legacy-credentials.bin", mData / "credentials.bin");
        std::filesystem::copy_file(fixtures / "legacy-credentials.key", mData / "credentials.key");
    }
    ScratchFolder mFolder{"cred-legacy"};
    // Built from mFolder, so it has to be declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path mData = mFolder.Path() / "data";
};

TEST_F(LegacyCredentials, AreReadAndReplacedByThePlainFileAtTheNextWrite)
{
    FileCredentials store(mData);
    // The old encrypted file alone is enough for Exists.
    EXPECT_TRUE(store.Exists());
    EXPECT_EQ(store.Get("Pwd"), "legacy-密码");
    EXPECT_EQ(store.Get("Mobile"), "13800000000");
    // Setting one secret writes them all to the new file. Pwd is not set here, yet the next store
    // finds it after the old file and its key are gone.
    ASSERT_TRUE(store.Set("Other", "x"));
    EXPECT_FALSE(std::filesystem::exists(store.LegacyPath()));
    EXPECT_FALSE(std::filesystem::exists(store.KeyPath()));
    FileCredentials next(mData);
    EXPECT_EQ(next.Get("Pwd"), "legacy-密码");
    EXPECT_EQ(next.Get("Other"), "x");
}

TEST_F(LegacyCredentials, ThatCannotBeDecryptedAreMovedAside)
{
    for (int which = 0; which < 3; ++which) {
        std::filesystem::remove_all(mData);
        SetUp();
        // Taken before the damage is done. Only the first round alters these bytes, by flipping
        // the lowest bit of the last one; the other two write them back unchanged and spoil the
        // key instead.
        std::string sealed = ReadFile(mData / "credentials.bin");
        if (which == 0) sealed.back() ^= 1;                                 // a changed tag
        if (which == 1) std::filesystem::remove(mData / "credentials.key"); // the key lost
        if (which == 2) WriteFile(mData / "credentials.key", "short");      // a key of the wrong size
        WriteFile(mData / "credentials.bin", sealed);

        Log::Capture log;
        FileCredentials store(mData);
        EXPECT_EQ(store.Get("Pwd"), std::nullopt) << which;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be decrypted")) << which;
        auto aside = FilesStartingWith(mData, "credentials.bin.unreadable-");
        ASSERT_EQ(aside.size(), 1u) << which;
        EXPECT_EQ(ReadFile(aside[0]), sealed) << "kept, not destroyed";
    }
}

} // namespace
} // namespace rp::test
