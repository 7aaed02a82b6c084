/*
 * Compares MD5 digests of text and of files with fixed upper-case hex values, and expects nullopt
 * where there is nothing to hash.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "util/EncryptUtil.h"

namespace rp {
namespace {

TEST(EncryptUtilTest, Md5MatchesKnownVectorsInUpperCaseHex)
{
    struct Case {
        const char* Text;
        const char* Digest;
    };
    // The 80-digit text is longer than one 64-byte MD5 block, so it also covers carrying state
    // from block to block.
    const Case cases[] = {
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
        {"中文", "A7BAC2239FCDCB3A067903D8077C4A07"}, // of the UTF-8 bytes
    };
    for (const Case& c : cases) EXPECT_EQ(EncryptUtil::Md5(c.Text), c.Digest) << c.Text;
}

// Empty text gives nullopt, not the digest MD5 defines for an empty message.
TEST(EncryptUtilTest, Md5OfNothingIsNone)
{
    EXPECT_EQ(EncryptUtil::Md5(""), std::nullopt);
    EXPECT_EQ(EncryptUtil::Md5(std::optional<std::string>()), std::nullopt);
}

TEST(EncryptUtilTest, GetFileMd5HashesTheFileBytes)
{
    std::string path = testing::TempDir() + "/md5-input.bin";
    {
        // The inner scope closes the stream, so all bytes are on disk before they are hashed. Ten
        // rounds of the 256 byte values include zeros and line breaks, which a text-style read
        // could mangle.
        std::ofstream out(path, std::ios::binary);
        for (int round = 0; round < 10; ++round)
            for (int b = 0; b < 256; ++b) out.put(static_cast<char>(b));
    }
    EXPECT_EQ(EncryptUtil::GetFileMd5(path), "9AEC5FA312FEFF7A1D15B135181FFE04");
    EXPECT_EQ(EncryptUtil::GetFileMd5(""), std::nullopt);
    EXPECT_EQ(EncryptUtil::GetFileMd5(testing::TempDir() + "/no-such-file"), std::nullopt);
    EXPECT_EQ(EncryptUtil::GetFileMd5(testing::TempDir()), std::nullopt); // a folder
}

} // namespace
} // namespace rp
