/*
 * Checks ParseJsonLimited against a table of texts by the status it reports, then checks that a
 * parsed ordered document keeps its key order.
 */
#include "engine/JsonLimits.h"

#include <gtest/gtest.h>

#include <string>

namespace rp {
namespace {

// Nested(2) gives "[[]]". Wrapping Nested(kMaxJsonDepth) in an object adds one level, so that case
// is too deep.
std::string Nested(int levels, char open = '[', char close = ']')
{
    return std::string(levels, open) + std::string(levels, close);
}

TEST(JsonLimits, RefusesOnlyWhatNestsPastTheLimit)
{
    struct Case {
        std::string Text;
        JsonParseStatus Status;
    } cases[] = {
        {"{\"a\":[1,2,{\"b\":null}]}", JsonParseStatus::Ok},
        {Nested(kMaxJsonDepth), JsonParseStatus::Ok},
        {Nested(kMaxJsonDepth + 1), JsonParseStatus::TooDeep},
        {"[[[1]]", JsonParseStatus::NotJson},
        {Nested(70000), JsonParseStatus::TooDeep},
        {"{\"a\":" + Nested(kMaxJsonDepth) + "}", JsonParseStatus::TooDeep},
        {"not json", JsonParseStatus::NotJson},
        {"", JsonParseStatus::NotJson},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseJsonLimited(c.Text);
        EXPECT_EQ(parsed.Status, c.Status) << c.Text.substr(0, 40) << " (" << c.Text.size() << " bytes)";
        // Whatever the reason for refusal, no half-built value is left behind.
        if (!parsed.Ok()) EXPECT_TRUE(parsed.Value.is_null());
    }
}

TEST(JsonLimits, KeepsTheValueAndItsOrder)
{
    // The default nlohmann::json sorts its keys and would dump "a" before "z".
    const auto parsed = ParseJsonLimited<nlohmann::ordered_json>(R"({"z":1,"a":[true,"x"]})");
    ASSERT_TRUE(parsed.Ok());
    EXPECT_EQ(parsed.Value.dump(), R"({"z":1,"a":[true,"x"]})");
}

} // namespace
} // namespace rp
