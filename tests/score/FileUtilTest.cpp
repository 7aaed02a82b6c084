/*
 * Checks the encryption of score text, its Base64 form, and reading the key out of a scene file.
 * The key sits in static settings that encrypting and decrypting depend on, so the fixture sets it
 * before each test and clears it afterwards, and a test that needs another key replaces it midway.
 * Decrypt reports failure through its ok flag beside an empty string; the tests preset that flag
 * to the opposite of what they expect, to show that the call really writes it.
 */
#include "score/FileUtil.h"

#include "ShippedScoreKey.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <string>

namespace rp::test {
namespace {

// The cases run under the key the app's Main scene ships.
class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override { UseShippedScoreKey(); }
    // The settings outlive the test object, so the key is cleared here to keep it from reaching
    // the next test.
    void TearDown() override { FileUtil::SetSettings({}); }
};

TEST_F(FileUtilTest, ShippedKeyIsTheMainScenesSetting)
{
    EXPECT_EQ(FileUtil::Settings().Key, "7C19E2F0C6D83A95");
}

TEST_F(FileUtilTest, WithoutAKeyNothingIsEncryptedOrDecrypted)
{
    FileUtil::SetSettings({});
    const auto sealed = FileUtil::Encrypt("{}");
    ASSERT_FALSE(sealed);
    EXPECT_NE(sealed.error().find("no score key"), std::string::npos) << sealed.error();
    bool ok = true;
    // KnownCipherText decrypts this same text with the shipped key, so the failure here comes from
    // the absent key alone.
    EXPECT_EQ(FileUtil::Decrypt("3srL3vtBV+I9fBaCIOk/fQ==", ok), "");
    EXPECT_FALSE(ok);
}

// The search goes down into children, and a ScoreKey counts only if it is a string: the number 16
// is reported in the same words as an absent key. A components value of the wrong type and cut-off
// JSON must come back as errors as well.
TEST_F(FileUtilTest, SceneKeyNamesWhatIsMissing)
{
    ScratchDir dir;
    const struct {
        const char* Scene;
        // Part of the expected error text; an empty string means that the key must be found.
        const char* Error;
    } cases[] = {
        {R"({"children": [{"components": [{"type": "DataComponent", "fields": {"ScoreKey": "0123456789ABCDEF"}}]}]})",
         ""},
        {R"({"components": [{"type": "DataComponent", "fields": {"ChannelId": 1}}]})",
         "sets no DataComponent.ScoreKey"},
        {R"({"components": [{"type": "DataComponent", "fields": {"ScoreKey": 16}}]})",
         "sets no DataComponent.ScoreKey"},
        {R"({"children": [{"components": "none"}]})", "sets no DataComponent.ScoreKey"},
        {R"({"children": [)", "is no JSON"},
    };
    for (const auto& c : cases) {
        const auto file = dir.Write("scene.json", c.Scene);
        const auto key = FileUtil::SceneKey(file);
        if (*c.Error == 0) {
            EXPECT_EQ(key.value_or(""), "0123456789ABCDEF") << c.Scene;
        } else {
            ASSERT_FALSE(key) << c.Scene;
            EXPECT_NE(key.error().find(c.Error), std::string::npos) << key.error();
        }
    }
    EXPECT_FALSE(FileUtil::SceneKey(dir.Path() / "missing.json"));
}

TEST_F(FileUtilTest, KnownCipherText)
{
    // AES-128-ECB of "{}" (PKCS7 to one block) under the shipped key, worked out with `openssl enc`.
    bool ok = false;
    auto sealed = FileUtil::Encrypt("{}");
    ASSERT_TRUE(sealed.has_value());
    EXPECT_EQ(*sealed, "3srL3vtBV+I9fBaCIOk/fQ==");
    EXPECT_EQ(FileUtil::Decrypt("3srL3vtBV+I9fBaCIOk/fQ==", ok), "{}");
    EXPECT_TRUE(ok);
}

TEST_F(FileUtilTest, RoundTrips)
{
    for (std::string text :
         {std::string(""), std::string("a"), std::string(15, 'x'), std::string(16, 'y'), std::string(17, 'z'),
          std::string("{\"BPM\": 120, \"名\": \"歌曲\"}"), std::string(100000, 'q')}) {
        auto sealed = FileUtil::Encrypt(text);
        ASSERT_TRUE(sealed.has_value());
        EXPECT_EQ(sealed->size() % 4, 0u);
        // PKCS7 adds 1 to 16 bytes even to a full block, so 16 bytes of text take (16 / 16 + 1) *
        // 16 = 32. Base64 writes 4 characters for each started group of 3 bytes: (32 + 2) / 3 * 4
        // = 44.
        const size_t cipherBytes = (text.size() / 16 + 1) * 16;
        EXPECT_EQ(sealed->size(), (cipherBytes + 2) / 3 * 4);
        EXPECT_TRUE(FileUtil::IsBase64(*sealed));
        bool ok = false;
        // For the empty text the right result looks the same as the failure value, so only ok
        // tells them apart.
        EXPECT_EQ(FileUtil::Decrypt(*sealed, ok), text);
        EXPECT_TRUE(ok);
    }
}

TEST_F(FileUtilTest, KeyIsTheTextBytesAndCanBeOverridden)
{
    auto sealed = FileUtil::Encrypt("score");
    ASSERT_TRUE(sealed);
    FileUtil::SetSettings({"0123456789ABCDEF"});
    bool ok = true;
    // With another key the padding check fails (or, rarely, gives other text).
    std::string other = FileUtil::Decrypt(*sealed, ok);
    EXPECT_NE(other, "score");
    auto resealed = FileUtil::Encrypt("score");
    ASSERT_TRUE(resealed);
    EXPECT_NE(*resealed, *sealed);
    EXPECT_EQ(FileUtil::Decrypt(*resealed, ok), "score");
    EXPECT_TRUE(ok);
}

TEST_F(FileUtilTest, KeyOfWrongLengthFailsCleanly)
{
    // A key of five characters is neither padded nor repeated to fit: both directions report
    // failure instead of throwing.
    FileUtil::SetSettings({"short"});
    EXPECT_FALSE(FileUtil::Encrypt("x").has_value());
    bool ok = true;
    EXPECT_EQ(FileUtil::Decrypt("AAAAAAAAAAAAAAAAAAAAAA==", ok), "");
    EXPECT_FALSE(ok);
}

struct Base64Case {
    const char* text;
    bool valid;
    // Size of the decoded output, 0 when the text is rejected.
    size_t bytes;
};

TEST_F(FileUtilTest, IsBase64Rules)
{
    const Base64Case table[] = {
        {"", false, 0},
        {"QQ==", true, 1},
        {"QUI=", true, 2},
        {"QUJD", true, 3},
        {"QUJDRA==", true, 4},
        {"QUJDR", false, 0},  // 4n + 1
        {"QUJDRA", false, 0}, // 4n + 2: rejected without decoding
        {"QUJ*", false, 0},   // outside the alphabet
        {"QU J", false, 0},
        {"QUJD\n", false, 0},
        {"Q===", false, 0},     // too much padding
        {"QQ=A", false, 0},     // padding in the middle
        {"QQ==QUJD", false, 0}, // padding before the end
        {"data:x;base64,QUJD", true, 3},
        {"p,QUJD,zzz", true, 3}, // only the second field
        {"QUJD,", true, 0},      // an empty second field decodes to nothing
        {"p,Q*==", false, 0},
    };
    for (const auto& c : table) {
        // Three stale bytes go in to show that the output is replaced, and emptied when the text
        // is rejected. An empty output alone doesn't mean failure, since "QUJD," is valid with 0
        // bytes.
        std::vector<uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(FileUtil::IsBase64(c.text, bytes), c.valid) << c.text;
        EXPECT_EQ(FileUtil::IsBase64(c.text), c.valid) << c.text;
        EXPECT_EQ(bytes.size(), c.bytes) << c.text;
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(FileUtil::IsBase64("QUJD", bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ABC");
}

TEST_F(FileUtilTest, DecryptRejectsBadInput)
{
    auto sealed = FileUtil::Encrypt("{\"BPM\": 100}");
    ASSERT_TRUE(sealed);
    std::string stray = *sealed;
    stray[3] = '#';
    std::string truncated = sealed->substr(0, sealed->size() - 4); // a partial block
    // Some of these fail as Base64 and some only later: "QUJD" decodes to just 3 bytes, and 4000
    // letters decode to 3000, which is no multiple of the 16-byte block.
    const std::string inputs[] = {
        "", "{\"BPM\": 100}", stray, truncated, "QUJD", std::string(4000, 'A'), *sealed + "AA",
    };
    for (const auto& input : inputs) {
        bool ok = true;
        EXPECT_EQ(FileUtil::Decrypt(input, ok), "") << input;
        EXPECT_FALSE(ok) << input;
        EXPECT_FALSE(FileUtil::TryDecrypt(input).has_value());
    }
}

TEST_F(FileUtilTest, DecryptOfPrefixedTextUsesTheSecondField)
{
    auto sealed = FileUtil::Encrypt("hello");
    ASSERT_TRUE(sealed);
    bool ok = false;
    EXPECT_EQ(FileUtil::Decrypt("data:text/plain;base64," + *sealed, ok), "hello");
    EXPECT_TRUE(ok);
}

TEST_F(FileUtilTest, Base64Encoding)
{
    EXPECT_EQ(FileUtil::ToBase64({}), "");
    EXPECT_EQ(FileUtil::ToBase64({'A'}), "QQ==");
    EXPECT_EQ(FileUtil::ToBase64({'A', 'B'}), "QUI=");
    EXPECT_EQ(FileUtil::ToBase64({'A', 'B', 'C'}), "QUJD");
    // The two bytes split into 111110, 111111 and 1111 filled up with 00, which are 62, 63 and 60.
    // That covers + and /, the two symbols in which the standard alphabet differs from the
    // URL-safe one.
    EXPECT_EQ(FileUtil::ToBase64({0xfb, 0xff}), "+/8=");
}

} // namespace
} // namespace rp::test
