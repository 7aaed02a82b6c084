/*
 * Checks the Base64 codec in both directions: fixed pairs, malformed text that must be refused,
 * and a long binary round trip.
 */
#include "codec/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace rp {
namespace {

TEST(Base64Test, EncodesEveryTailLength)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"A", "QQ=="},
        {"AB", "QUI="},
        {"ABC", "QUJD"},
        {std::string("\0\x01\x02\xff", 4) + "hello", "AAEC/2hlbGxv"},
        {"练习", "57uD5Lmg"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64Encode(bytes), text) << text;
        EXPECT_EQ(Base64Decode(text), bytes) << text;
    }
}

TEST(Base64Test, DecodingIsStrict)
{
    for (const char* text :
         {"QUJDR", "QUJDRA", "QUJ*", "QU J", "QUJD\n", " QUJD", "Q===", "====", "QQ=A", "QQ==QUJD", "QUJD-_=="})
        EXPECT_FALSE(Base64Decode(text)) << text;
}

TEST(Base64Test, BinaryRoundTrip)
{
    std::string bytes;
    // The cast keeps the low 8 bits. As 37 is odd, every byte value turns up within 256 steps,
    // zero and those above 127 included.
    for (int i = 0; i < 1000; ++i) bytes += static_cast<char>(i * 37);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
}

} // namespace
} // namespace rp
