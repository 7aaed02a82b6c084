/*
 * Checks the preferences store, which holds its values in memory and writes them to
 * preferences.json on Save or when it is destroyed. Tests read back through a second store on the
 * same folder, so they see what reached the disk. A file that cannot be used is moved aside and
 * the store starts empty. A failed save keeps both the old file and the pending change, so a later
 * save can succeed.
 */
#include "StorageFixture.h"

#include <csignal>
#include <sys/resource.h>

#include "engine/Log.h"
#include "platform/storage/JsonPreferences.h"

namespace rp::test {
namespace {

TEST(JsonPreferencesTest, ValuesSurviveARestart)
{
    ScratchFolder folder("prefs-restart");
    const auto config = folder.Path() / "config" / "rhythmpad";
    {
        JsonPreferences prefs(config);
        prefs.SetInt("mute", 1);
        prefs.SetInt("min", INT32_MIN);
        prefs.SetString("Mobile", "13800000000");
        // Quotes, a line break and a backslash have to be escaped in JSON, and the text outside
        // ASCII has to come back unchanged.
        prefs.SetString("bg", "背景 \"2\"\n\\");
        prefs.SetString("empty", "");
        prefs.SetString("gone", "x");
        // Saved once with the key in place, so the second save has to take it out of an existing
        // file and not merely leave it unwritten.
        ASSERT_TRUE(prefs.Save());
        prefs.DeleteKey("gone");
        ASSERT_TRUE(prefs.Save());
    }
    JsonPreferences next(config);
    EXPECT_EQ(next.GetInt("mute"), 1);
    EXPECT_EQ(next.GetInt("min"), INT32_MIN);
    EXPECT_EQ(next.GetString("Mobile"), "13800000000");
    EXPECT_EQ(next.GetString("bg"), "背景 \"2\"\n\\");
    EXPECT_EQ(next.GetString("empty"), "");
    EXPECT_FALSE(next.HasKey("gone"));
    EXPECT_EQ(next.GetString("mute"), std::nullopt) << "an int is not a text";
    EXPECT_EQ(next.GetInt("Mobile"), std::nullopt) << "a text is not an int";
}

TEST(JsonPreferencesTest, PendingChangesAreWrittenWhenTheStoreEnds)
{
    ScratchFolder folder("prefs-end");
    {
        // Save is never called here; the end of the inner block has to write the change.
        JsonPreferences prefs(folder.Path());
        prefs.SetString("ShowDealForm", "true");
        EXPECT_FALSE(std::filesystem::exists(prefs.FilePath())) << "nothing written before a save";
    }
    EXPECT_EQ(JsonPreferences(folder.Path()).GetString("ShowDealForm"), "true");
}

TEST(JsonPreferencesTest, TheFileIsPrivateToTheUser)
{
    ScratchFolder folder("prefs-mode");
    // Neither of these two folders exists yet, so the store has to make both.
    JsonPreferences prefs(folder.Path() / "new" / "rhythmpad");
    prefs.SetInt("mute", 0);
    ASSERT_TRUE(prefs.Save());
    EXPECT_EQ(Mode(prefs.FilePath()), 0600u);
    EXPECT_EQ(Mode(folder.Path() / "new" / "rhythmpad"), 0700u);
}

TEST(JsonPreferencesTest, ACorruptFileIsMovedAsideAndTheAppStartsWithDefaults)
{
    // Unusable content covers more than broken syntax: an array or a bare text is valid JSON but
    // not an object, and an empty file counts as corrupt too. The last case gives its length
    // because it begins with a NUL.
    const std::string cases[] = {
        "{\"mute\": 1, \"bg\": \"x", // cut off mid-write by an old writer
        "{not json}",
        "[1, 2, 3]",
        "\"just a text\"",
        "",
        std::string("\x00\xff\xfe\x01", 4),
    };
    for (const std::string& content : cases) {
        ScratchFolder folder("prefs-corrupt");
        const auto file = folder.Path() / "preferences.json";
        WriteFile(file, content);
        // Has to exist before the store, whose warning about the file would otherwise be missed.
        Log::Capture log;
        JsonPreferences prefs(folder.Path());
        EXPECT_FALSE(prefs.HasKey("mute")) << content;
        EXPECT_FALSE(prefs.HasKey("bg")) << content;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, file.string())) << content;

        auto aside = FilesStartingWith(folder.Path(), "preferences.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_EQ(ReadFile(aside[0]), content) << "the bad file is kept for inspection";
        // The bad file is moved and not copied, so the name is free until the next save.
        EXPECT_FALSE(std::filesystem::exists(file)) << content;

        prefs.SetInt("mute", 1);
        ASSERT_TRUE(prefs.Save());
        EXPECT_EQ(JsonPreferences(folder.Path()).GetInt("mute"), 1) << content;
    }
}

TEST(JsonPreferencesTest, AFailedWriteLeavesThePreviousFileIntact)
{
    ScratchFolder folder("prefs-full");
    JsonPreferences prefs(folder.Path());
    prefs.SetString("Mobile", "13800000000");
    ASSERT_TRUE(prefs.Save());
    const std::string before = ReadFile(prefs.FilePath());

    // A file size limit makes the write fail part-way, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again. With SIGXFSZ ignored,
    // writing past 64 bytes returns an error instead of ending the process, and the 4096 letters
    // set below are sure to pass it.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    prefs.SetString("bg", std::string(4096, 'x'));
    Log::Capture log;
    bool saved = prefs.Save();
    // The limit holds for the whole process, so it is put back before the checks, which could
    // otherwise fail for lack of file space themselves.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "preferences not saved"));
    EXPECT_EQ(ReadFile(prefs.FilePath()), before);
    EXPECT_TRUE(FilesStartingWith(folder.Path(), ".preferences.json.tmp").empty()) << "no temporary file left";
    // A store opened now reads the old file, so it does not see the change that failed to save.
    EXPECT_EQ(JsonPreferences(folder.Path()).GetString("bg"), std::nullopt);

    // The change is still pending and goes out with the next save.
    ASSERT_TRUE(prefs.Save());
    JsonPreferences next(folder.Path());
    EXPECT_EQ(next.GetString("bg")->size(), 4096u);
    EXPECT_EQ(next.GetString("Mobile"), "13800000000");
}

TEST(JsonPreferencesTest, ATemporaryFileLeftByACrashIsIgnored)
{
    ScratchFolder folder("prefs-crash");
    WriteFile(folder.Path() / "preferences.json", R"({"mute": 1})");
    // The leftover holds a different value for mute and is cut short, so reading it in place of
    // the real file would show.
    WriteFile(folder.Path() / ".preferences.json.tmp-AbC123", R"({"mute": 0, "bg": )");
    JsonPreferences prefs(folder.Path());
    EXPECT_EQ(prefs.GetInt("mute"), 1);
    EXPECT_FALSE(prefs.HasKey("bg"));
}

TEST(JsonPreferencesTest, ValuesOutsideTheIntRangeAreNotInts)
{
    ScratchFolder folder("prefs-range");
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits, and 1.5 would
    // become 1. Both must give nullopt instead of a wrong number.
    WriteFile(folder.Path() / "preferences.json", R"({"big": 4294967296, "f": 1.5, "ok": -7})");
    JsonPreferences prefs(folder.Path());
    EXPECT_EQ(prefs.GetInt("big"), std::nullopt);
    EXPECT_EQ(prefs.GetInt("f"), std::nullopt);
    EXPECT_EQ(prefs.GetInt("ok"), -7);
    // A value of the wrong kind still counts as present, so HasKey can be true where GetInt gives
    // nullopt.
    EXPECT_TRUE(prefs.HasKey("big"));
}

} // namespace
} // namespace rp::test
