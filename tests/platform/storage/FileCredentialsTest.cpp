#include "StorageFixture.h"

#include "engine/Log.h"
#include "platform/storage/FileCredentials.h"

namespace rp::test {
namespace {

TEST(FileCredentialsTest, SecretsSurviveARestart)
{
    ScratchFolder folder("cred-restart");
    const std::string withNul("a\0b", 3);
    {
        FileCredentials store(folder.Path() / "data");
        ASSERT_TRUE(store.Set("Pwd", "s3cret-密码"));
        ASSERT_TRUE(store.Set("Other", withNul));
        ASSERT_TRUE(store.Set("Empty", ""));
        ASSERT_TRUE(store.Set("Gone", "x"));
        ASSERT_TRUE(store.Remove("Gone"));
        ASSERT_TRUE(store.Remove("NeverThere"));
    }
    FileCredentials next(folder.Path() / "data");
    EXPECT_EQ(next.Get("Pwd"), "s3cret-密码");
    EXPECT_EQ(next.Get("Other"), withNul);
    EXPECT_EQ(next.Get("Empty"), "");
    EXPECT_EQ(next.Get("Gone"), std::nullopt);
    EXPECT_EQ(next.Get("NeverThere"), std::nullopt);
}

TEST(FileCredentialsTest, NothingIsStoredInPlainTextAndOnlyTheUserCanReadIt)
{
    ScratchFolder folder("cred-plain");
    FileCredentials store(folder.Path() / "data");
    const std::string secret = "correct-horse-battery-staple";
    ASSERT_TRUE(store.Set("Pwd", secret));
    const std::string sealed = ReadFile(store.FilePath());
    EXPECT_EQ(sealed.find(secret), std::string::npos);
    EXPECT_EQ(sealed.find("Pwd"), std::string::npos) << "the key names are sealed too";
    EXPECT_EQ(Mode(store.FilePath()), 0600u);
    EXPECT_EQ(Mode(store.KeyPath()), 0600u);
    EXPECT_EQ(Mode(folder.Path() / "data"), 0700u);
    EXPECT_EQ(ReadFile(store.KeyPath()).size(), 32u);

    // Each install has its own key, and each write its own nonce.
    FileCredentials other(folder.Path() / "other");
    ASSERT_TRUE(other.Set("Pwd", secret));
    EXPECT_NE(ReadFile(other.KeyPath()), ReadFile(store.KeyPath()));
    ASSERT_TRUE(store.Set("Pwd", secret));
    EXPECT_NE(ReadFile(store.FilePath()), sealed);
}

TEST(FileCredentialsTest, AChangedOrForeignFileIsMovedAsideAndTheStoreStartsEmpty)
{
    enum class Damage { FlipMagic, FlipNonce, FlipBody, FlipTag, Truncate, LoseKey, ForeignKey };
    const Damage cases[] = {Damage::FlipMagic, Damage::FlipNonce, Damage::FlipBody,  Damage::FlipTag,
                            Damage::Truncate,  Damage::LoseKey,   Damage::ForeignKey};
    for (Damage damage : cases) {
        ScratchFolder folder("cred-damage");
        FileCredentials store(folder.Path() / "data");
        ASSERT_TRUE(store.Set("Pwd", "s3cret"));
        std::string sealed = ReadFile(store.FilePath());
        const size_t magic = 8, nonce = 12;
        switch (damage) {
            case Damage::FlipMagic:
                sealed[0] ^= 1;
                break;
            case Damage::FlipNonce:
                sealed[magic] ^= 1;
                break;
            case Damage::FlipBody:
                sealed[magic + nonce] ^= 1;
                break;
            case Damage::FlipTag:
                sealed.back() ^= 1;
                break;
            case Damage::Truncate:
                sealed.resize(sealed.size() / 2);
                break;
            case Damage::LoseKey:
                std::filesystem::remove(store.KeyPath());
                break;
            case Damage::ForeignKey: {
                FileCredentials foreign(folder.Path() / "foreign");
                ASSERT_TRUE(foreign.Set("Pwd", "other"));
                std::filesystem::copy_file(foreign.KeyPath(), store.KeyPath(),
                                           std::filesystem::copy_options::overwrite_existing);
                break;
            }
        }
        WriteFile(store.FilePath(), sealed);
        const int which = static_cast<int>(damage);

        Log::Capture log;
        FileCredentials next(folder.Path() / "data");
        EXPECT_EQ(next.Get("Pwd"), std::nullopt) << which;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot be decrypted")) << which;
        auto aside = FilesStartingWith(folder.Path() / "data", "credentials.bin.unreadable-");
        ASSERT_EQ(aside.size(), 1u) << which;
        EXPECT_EQ(ReadFile(aside[0]), sealed) << "kept, not destroyed";

        EXPECT_TRUE(next.Set("Pwd", "new")) << which;
        EXPECT_EQ(FileCredentials(folder.Path() / "data").Get("Pwd"), "new") << which;
    }
}

TEST(FileCredentialsTest, AKeyFileOfTheWrongSizeIsReplaced)
{
    ScratchFolder folder("cred-badkey");
    WriteFile(folder.Path() / "credentials.key", "short");
    FileCredentials store(folder.Path());
    Log::Capture log;
    ASSERT_TRUE(store.Set("Pwd", "s3cret"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "wrong size"));
    EXPECT_EQ(ReadFile(store.KeyPath()).size(), 32u);
    EXPECT_EQ(FileCredentials(folder.Path()).Get("Pwd"), "s3cret");
}

} // namespace
} // namespace rp::test
