/*
 * Feeds hand-written multipart/form-data bodies to Multipart::Parse and checks what the form keeps
 * or which Problem it reports. The bodies share the boundary XyZ and are mostly put together from
 * Part, with a closing delimiter added by the test. One test covers a form that must be accepted,
 * the other a table of bodies refused under small limits.
 */
#include "server/teacher/Multipart.h"

#include <gtest/gtest.h>

namespace rp::server {
namespace {

const std::string kType = "multipart/form-data; boundary=XyZ";

// Builds one delimited part: header, blank line, content, then the CR LF that belongs to the next
// delimiter. It writes no closing delimiter, so a caller must append "--XyZ--" for a complete
// body.
std::string Part(const std::string& disposition, const std::string& content)
{
    return "--XyZ\r\nContent-Disposition: form-data; " + disposition + "\r\n\r\n" + content + "\r\n";
}

TEST(MultipartTest, ReadsFieldsAndOneFileAsBrowsersSendThem)
{
    // The length is given because the content holds a NUL, where a plain C string would end after
    // six bytes.
    const std::string bytes("MThd\r\n\0\x01--X", 11); // a CR LF and a "--" inside the file are content
    std::string body = Part("name=\"csrf\"", "abc") +
                       "--XyZ\r\nContent-Disposition: form-data; name=\"midi\"; filename=\"a;b \\\"c\\\".mid\"\r\n"
                       "Content-Type: audio/midi\r\n\r\n" +
                       bytes + "\r\n" + Part("name=title", "鼓曲") + "--XyZ--\r\n";
    Multipart form;
    // The type differs from kType in letter case and quotes its boundary, so both spellings must
    // parse.
    ASSERT_EQ(form.Parse("Multipart/Form-Data; boundary=\"XyZ\"", body, {}), Multipart::Problem::None);
    EXPECT_EQ(form.Field("csrf"), "abc");
    EXPECT_EQ(form.Field("title"), "鼓曲");
    EXPECT_FALSE(form.Field("course"));
    ASSERT_TRUE(form.HasFile());
    EXPECT_EQ(form.FileField(), "midi");
    EXPECT_EQ(form.FileName(), "a;b \"c\".mid");
    EXPECT_EQ(form.FileBytes(), bytes);
}

TEST(MultipartTest, RefusesWhatIsMalformedOrOverItsLimits)
{
    Multipart::Limits small;
    small.MaxParts = 3;
    small.MaxFieldBytes = 8;
    small.MaxFileBytes = 4;
    const std::string end = "--XyZ--\r\n";
    struct Case {
        const char* What;
        std::string Type, Body;
        Multipart::Problem Expected;
    };
    // Sizes sit one over their limit: nine field bytes against 8, five file bytes against 4, four
    // parts against 3. Two files make only two parts, yet are refused as TooManyParts.
    const Case cases[] = {
        {"a form body", "application/x-www-form-urlencoded", "a=b", Multipart::Problem::NotMultipart},
        {"no boundary", "multipart/form-data", Part("name=\"a\"", "1") + end, Multipart::Problem::NotMultipart},
        {"no closing delimiter", kType, Part("name=\"a\"", "1"), Multipart::Problem::Malformed},
        {"another boundary", kType, "--Other\r\n" + end, Multipart::Problem::Malformed},
        {"no name", kType, Part("filename=\"x\"", "1") + end, Multipart::Problem::Malformed},
        {"a field twice", kType, Part("name=\"a\"", "1") + Part("name=\"a\"", "2") + end,
         Multipart::Problem::Malformed},
        {"two files", kType, Part("name=\"f\"; filename=\"1\"", "1") + Part("name=\"g\"; filename=\"2\"", "2") + end,
         Multipart::Problem::TooManyParts},
        {"too many parts", kType,
         Part("name=\"a\"", "1") + Part("name=\"b\"", "1") + Part("name=\"c\"", "1") + Part("name=\"d\"", "1") + end,
         Multipart::Problem::TooManyParts},
        {"a long field", kType, Part("name=\"a\"", "123456789") + end, Multipart::Problem::FieldTooLong},
        {"a large file", kType, Part("name=\"f\"; filename=\"x\"", "12345") + end, Multipart::Problem::FileTooLarge},
        {"no headers end", kType, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\n",
         Multipart::Problem::Malformed},
    };
    for (const Case& c : cases) {
        Multipart form;
        EXPECT_EQ(form.Parse(c.Type, c.Body, small), c.Expected) << c.What;
    }
    // An empty file input is no file.
    Multipart form;
    EXPECT_EQ(form.Parse(kType, Part("name=\"f\"; filename=\"\"", "") + end, small), Multipart::Problem::None);
    EXPECT_FALSE(form.HasFile());
}

} // namespace
} // namespace rp::server
