/*
 * Checks the store that keeps secrets in the desktop's Secret Service, and the factory that
 * chooses between it and the file store. The tests talk to a running service and are skipped where
 * none answers, except the last one, which takes the session bus away to force the file store.
 * Stored items outlive the process, so the tests use scopes or folders of their own and remove
 * what they stored.
 */
#include "StorageFixture.h"

#include "engine/Log.h"

#include <cstdlib>

#include "platform/storage/CredentialsFactory.h"
#include "platform/storage/FileCredentials.h"
#include "platform/storage/SecretCredentials.h"

namespace rp::test {
namespace {

// Tests run in parallel against one keyring: each process works in a scope of its own.
std::string OwnScope(const std::string& name)
{
    // The process id keeps parallel runs apart, while two stores of one process still share a
    // scope if they use the same name.
    return "/test/" + name + "/" + std::to_string(::getpid());
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and has to
// end the test itself. The do-while makes it a single statement that takes a semicolon.
#define REQUIRE_SECRET_SERVICE()                                                                                       \
    do {                                                                                                               \
        std::string reason;                                                                                            \
        if (!SecretCredentials::ServiceAvailable(&reason))                                                             \
            GTEST_SKIP() << "no Secret Service reachable (" << reason                                                  \
                         << "); ./dev.sh test runs one in a private session bus";                                      \
    } while (0)

TEST(SecretCredentialsTest, SecretsSurviveARestartInTheRealService)
{
    REQUIRE_SECRET_SERVICE();
    const std::string scope = OwnScope("restart");
    {
        SecretCredentials store(scope);
        ASSERT_TRUE(store.Set("Pwd", "s3cret-密码"));
        ASSERT_TRUE(store.Set("Pwd", "s3cret-2")); // replaces, does not add a second item
        ASSERT_TRUE(store.Set("Other", "o"));
    }
    SecretCredentials next(scope);
    EXPECT_EQ(next.Get("Pwd"), "s3cret-2");
    EXPECT_EQ(next.Get("Other"), "o");
    EXPECT_EQ(next.Get("Missing"), std::nullopt);
    EXPECT_TRUE(next.Remove("Pwd"));
    EXPECT_TRUE(next.Remove("Pwd")) << "removing what is not there is not an error";
    // A new store asks the service again, so this shows that the removal went beyond the first
    // store's own state.
    EXPECT_EQ(SecretCredentials(scope).Get("Pwd"), std::nullopt);
    EXPECT_TRUE(next.Remove("Other"));
}

TEST(SecretCredentialsTest, ScopesKeepTheirOwnSecrets)
{
    REQUIRE_SECRET_SERVICE();
    // Both use the name Pwd, so just the scope tells the two secrets apart. Neither writing nor
    // removing in one may touch the other.
    SecretCredentials a(OwnScope("a")), b(OwnScope("b"));
    ASSERT_TRUE(a.Set("Pwd", "for-a"));
    EXPECT_EQ(b.Get("Pwd"), std::nullopt);
    ASSERT_TRUE(b.Set("Pwd", "for-b"));
    EXPECT_EQ(a.Get("Pwd"), "for-a");
    EXPECT_TRUE(a.Remove("Pwd"));
    EXPECT_EQ(b.Get("Pwd"), "for-b");
    EXPECT_TRUE(b.Remove("Pwd"));
}

TEST(SecretCredentialsTest, ASecretWithANulIsRefused)
{
    REQUIRE_SECRET_SERVICE();
    SecretCredentials store(OwnScope("nul"));
    // The length of 3 keeps the NUL inside the text. The store has to refuse it whole, and the
    // next check shows that no shortened secret was kept.
    EXPECT_FALSE(store.Set("Pwd", std::string("a\0b", 3)));
    EXPECT_EQ(store.Get("Pwd"), std::nullopt);
}

TEST(CredentialsFactoryTest, UsesTheSecretServiceWhereOneRuns)
{
    REQUIRE_SECRET_SERVICE();
    ScratchFolder folder("factory-secret");
    auto store = MakeCredentials(folder.Path() / "a");
    // Both stores share one interface, so the cast is what tells which of them the factory made.
    ASSERT_NE(dynamic_cast<SecretCredentials*>(store.get()), nullptr);
    ASSERT_TRUE(store->Set("Pwd", "s3cret"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a" / "credentials.json")) << "no file next to it";
    // The folder passed to the factory also sets the scope: the same folder finds the secret again
    // and another one does not.
    EXPECT_EQ(MakeCredentials(folder.Path() / "a")->Get("Pwd"), "s3cret") << "the next run";
    EXPECT_EQ(MakeCredentials(folder.Path() / "b")->Get("Pwd"), std::nullopt) << "another profile";
    EXPECT_TRUE(store->Remove("Pwd"));
}

TEST(CredentialsFactoryTest, SecretsOfTheFileMoveToTheServiceOnceOneRuns)
{
    REQUIRE_SECRET_SERVICE();
    ScratchFolder folder("factory-move");
    {
        FileCredentials file(folder.Path()); // a run without a Secret Service
        ASSERT_TRUE(file.Set("Pwd", "s3cret"));
        ASSERT_TRUE(file.Set("Other", "o"));
    }
    // Making the store is enough to carry over both secrets and delete credentials.json; no
    // further call is needed.
    auto store = MakeCredentials(folder.Path());
    ASSERT_NE(dynamic_cast<SecretCredentials*>(store.get()), nullptr);
    EXPECT_EQ(store->Get("Pwd"), "s3cret");
    EXPECT_EQ(store->Get("Other"), "o");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "credentials.json"));
    EXPECT_TRUE(store->Remove("Pwd"));
    EXPECT_TRUE(store->Remove("Other"));
}

TEST(CredentialsFactoryTest, FallsBackToThePrivateFileWithoutASessionBusAndSaysHowSafeItIs)
{
    ScratchFolder folder("factory-file");
    // Environment of a session without a bus; restored afterwards.
    std::optional<std::string> bus, runtime;
    // Copied into strings, since the pointers from getenv may no longer be valid after unsetenv.
    if (const char* v = std::getenv("DBUS_SESSION_BUS_ADDRESS")) bus = v;
    if (const char* v = std::getenv("XDG_RUNTIME_DIR")) runtime = v;
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ::unsetenv("XDG_RUNTIME_DIR");
    std::string reason;
    bool available = SecretCredentials::ServiceAvailable(&reason);
    Log::Capture log;
    // Both stores are made while the variables are gone, as that is when the factory looks for a
    // service. The variables are put back before any assertion, so a failed one cannot leave the
    // process without its bus.
    auto store = MakeCredentials(folder.Path());
    auto next = MakeCredentials(folder.Path());
    if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
    if (runtime) ::setenv("XDG_RUNTIME_DIR", runtime->c_str(), 1);

    EXPECT_FALSE(available);
    EXPECT_FALSE(reason.empty());
    ASSERT_NE(dynamic_cast<FileCredentials*>(store.get()), nullptr);
    ASSERT_TRUE(store->Set("Pwd", "s3cret"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not encrypted: it is as safe as this account"));
    EXPECT_EQ(Mode(folder.Path() / "credentials.json"), 0600u);
    // This store was made before the secret was written, so it passes only if the file is read
    // later than at construction.
    EXPECT_EQ(next->Get("Pwd"), "s3cret");
}

} // namespace
} // namespace rp::test
