#include "server/ServerCodes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>

namespace rp::server::test {
namespace {

// The app shows "操作失败" for a code without a row, so every code the server sends needs one.
TEST(SysCodeTableTest, EveryServerCodeHasARowInTheAppsTable)
{
    std::ifstream in(std::string(RP_TEST_DATA) + "/../../content/tables/Sys_Code.json");
    ASSERT_TRUE(in) << "system-code table source not found";
    nlohmann::json rows = nlohmann::json::parse(in);
    std::map<int, nlohmann::json> byId;
    for (const auto& row : rows) byId[row.at("Id").get<int>()] = row;
    for (const SysCodeName& code : kSysCodes) {
        auto it = byId.find(Code(code.Value));
        ASSERT_NE(it, byId.end()) << code.Key;
        EXPECT_EQ(it->second.at("Key"), code.Key);
        EXPECT_FALSE(it->second.at("Dese").get<std::string>().empty()) << code.Key;
    }
}

} // namespace
} // namespace rp::server::test
