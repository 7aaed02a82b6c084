#include "server/FormBody.h"
#include "server/Crypto.h"

#include <gtest/gtest.h>

namespace rp::server::test {
namespace {

TEST(FormBodyTest, DecodesTheAppsForm)
{
    FormBody form;
    ASSERT_TRUE(form.Parse("NickName=%E5%B0%8F+%E9%BC%93&UserId=7&Accuracy=66.67&Empty=&sign=AB"));
    EXPECT_EQ(form.Text("NickName"), "小 鼓");
    EXPECT_EQ(form.Int("UserId"), 7);
    EXPECT_DOUBLE_EQ(*form.Real("Accuracy"), 66.67);
    EXPECT_EQ(form.Text("Empty"), "");
    // An empty field is present as text but is not a number, whereas a missing field has no text
    // either.
    EXPECT_FALSE(form.Int("Empty"));
    EXPECT_FALSE(form.Text("Missing"));
}

TEST(FormBodyTest, NumbersAreStrict)
{
    FormBody form;
    // Trailing letters, a leading space (%20), and twenty digits, which exceed 64 bits, all fail
    // as integers. For reals an exponent and a bare ".5" pass, but "inf" does not.
    ASSERT_TRUE(form.Parse("a=12x&b=%2012&c=99999999999999999999&d=-3&e=1e3&f=inf&g=.5"));
    EXPECT_FALSE(form.Int("a"));
    EXPECT_FALSE(form.Int("b"));
    EXPECT_FALSE(form.Int("c"));
    EXPECT_EQ(form.Int("d"), -3);
    EXPECT_DOUBLE_EQ(*form.Real("e"), 1000.0);
    EXPECT_FALSE(form.Real("f"));
    EXPECT_DOUBLE_EQ(*form.Real("g"), 0.5);
}

TEST(FormBodyTest, FieldCountIsCapped)
{
    // A count of 3 gives "f0=&f1=&f2=".
    auto fields = [](size_t count) {
        std::string body;
        for (size_t i = 0; i < count; ++i) body += (i ? "&f" : "f") + std::to_string(i) + "=";
        return body;
    };
    FormBody form;
    EXPECT_TRUE(form.Parse(fields(FormBody::kMaxFields)));
    EXPECT_EQ(form.Fields().size(), FormBody::kMaxFields);
    EXPECT_FALSE(form.Parse(fields(FormBody::kMaxFields + 1)));
    EXPECT_FALSE(form.Parse(fields(600000)));
    EXPECT_FALSE(form.Parse(std::string(600000, '&'))); // empty fields count too
    // The same form held kMaxFields fields after the first Parse, so a failed Parse must also drop
    // the earlier ones.
    EXPECT_TRUE(form.Fields().empty());
}

TEST(FormBodyTest, RefusesMalformedBodies)
{
    // In order: escapes cut short, a digit that is not hexadecimal, an empty name and a repeated
    // name.
    for (const char* body : {"a=%", "a=%4", "a=%G1", "=x", "a=1&a=2"}) {
        FormBody form;
        EXPECT_FALSE(form.Parse(body)) << body;
    }
}

TEST(CryptoTest, SignatureAndCodecs)
{
    EXPECT_EQ(Md5Upper("1700000000,device"), Md5Upper("1700000000,device"));
    EXPECT_EQ(Md5Upper(""), "D41D8CD98F00B204E9800998ECF8427E");
    for (std::string text :
         {std::string(), std::string("a"), std::string("ab"), std::string("abc"), std::string("\x00\xff", 2)}) {
        EXPECT_EQ(Base64Decode(Base64Encode(text)), text);
    }
    EXPECT_FALSE(Base64Decode("QUJD="));
    EXPECT_FALSE(Base64Decode("QU=D"));
    EXPECT_FALSE(Base64Decode("QUJ!"));
    auto cipher = Aes128EcbEncrypt("score", "7C19E2F0C6D83A95");
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), 16u);
    EXPECT_EQ(Aes128EcbDecrypt(*cipher, "7C19E2F0C6D83A95"), "score");
    EXPECT_FALSE(Aes128EcbEncrypt("x", "short"));
}

} // namespace
} // namespace rp::server::test
