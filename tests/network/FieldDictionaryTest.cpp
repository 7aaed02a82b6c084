#include "network/FieldDictionary.h"
#include "network/replies/ReplyRecords.h"
#include "network/replies/RetValue.h"

#include <gtest/gtest.h>

namespace rp {
namespace {

TEST(FieldDictionary, KeepsOrderSkipsNoneAndEncodesAsAForm)
{
    FieldDictionary d;
    d.Set("UserId", int32_t{3});
    d.Set("ImgHead", std::optional<std::string>{});
    d.Set("Text", std::string("a b+c/ä~"));
    d.Set("Rate", 0.1f);
    d.Set("Channel", uint16_t{65535});
    d.Set("Big", int64_t{-9000000000});
    d.Set("UserId", int32_t{4}); // replaced in place
    EXPECT_EQ(EncodeFormBody(d), "UserId=4&Text=a+b%2Bc%2F%C3%A4~&Rate=0.1&Channel=65535&Big=-9000000000");
    EXPECT_EQ(d.Size(), 6u);
}

TEST(FieldDictionary, FloatsUseTheirShortestText)
{
    const std::pair<float, const char*> cases[] = {{0.95f, "0.95"}, {1.f, "1"},        {92.5f, "92.5"},
                                                   {0.f, "0"},      {-3.25f, "-3.25"}, {1e-7f, "1e-07"}};
    for (auto [value, text] : cases) EXPECT_EQ(FieldText(value).value(), text);
}

TEST(FieldDictionary, LogTextMasksPasswordsOnly)
{
    FieldDictionary d;
    d.Set("Mobile", std::string("138"));
    d.Set("Pwd", std::string("s3cret"));
    const std::string log = FieldsForLog(d);
    EXPECT_EQ(log.find("s3cret"), std::string::npos);
    EXPECT_NE(log.find("\"Mobile\":\"138\""), std::string::npos);
    EXPECT_EQ(MaskPasswordsInJson(R"({"a":{"Pwd":"x1"},"b":[{"Pwd":"x2"}]})").find("x"), std::string::npos);
    EXPECT_EQ(MaskPasswordsInJson("not json"), "not json");
}

TEST(FieldDictionary, SecretsAreMaskedInsideJsonTextToo)
{
    // The log-on reply carries its record as JSON text in Value; the SMS code is a secret as well.
    const char* cases[] = {
        R"({"HasError":false,"Value":"{\"Mobile\":\"138\",\"Pwd\":\"x1\"}"})",
        R"({"Value":"[{\"Pwd\":\"x1\"}]"})",
        R"({"Value":"{\"Inner\":\"{\\\"Pwd\\\":\\\"x1\\\"}\"}"})",
        R"({"SmsCode":"x1","Mobile":"138"})",
    };
    for (const char* json : cases) {
        const std::string masked = MaskPasswordsInJson(json);
        EXPECT_EQ(masked.find("x1"), std::string::npos) << masked;
        EXPECT_NE(masked.find("******"), std::string::npos) << masked;
    }
    // Text that only looks like JSON, or holds no secret, is left exactly as it was.
    EXPECT_EQ(MaskPasswordsInJson(R"({"Value":"{not json","Mobile":"138"})"),
              R"({"Value":"{not json","Mobile":"138"})");
    EXPECT_EQ(MaskPasswordsInJson(R"({"Value":"{ \"a\" : 1 }"})"), R"({"Value":"{ \"a\" : 1 }"})");

    FieldDictionary d;
    d.Set("SmsCode", std::string("x1"));
    d.Set("Extra", std::string(R"({"Pwd":"x1"})"));
    EXPECT_EQ(FieldsForLog(d).find("x1"), std::string::npos) << FieldsForLog(d);
}

// A hostile launch reply: 70,000 nested arrays in Value, far under the reply cap. The log masker
// and the readers refuse it with a message instead of overflowing the stack.
TEST(FieldDictionary, RepliesNestedTooDeepAreRefusedNotWalked)
{
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    const std::string envelope = R"({"HasError":false,"Value":")" + deep + R"(","Pwd":"hidden"})";
    const std::string logged = MaskPasswordsInJson(envelope);
    EXPECT_EQ(logged.find("hidden"), std::string::npos);
    EXPECT_NE(logged.find("too deep"), std::string::npos) << logged.substr(0, 80);
    EXPECT_EQ(MaskPasswordsInJson(deep).find('['), std::string::npos);

    const RetValue outer = RetValue::GetEntity(envelope);
    ASSERT_TRUE(outer.Value.has_value());
    try {
        RetInitProto::GetEntity(outer.Value, [](const RetInitProto&) { ADD_FAILURE() << "read a refused reply"; });
        ADD_FAILURE() << "no error";
    } catch (const ReplyError& e) {
        EXPECT_NE(std::string(e.what()).find("deeper than 512"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace rp
