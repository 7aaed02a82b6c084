// Runs the built rhythmpad-tool on the real table sources.

#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "tables/TableSchemas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace rp {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

const fs::path kToolProgram = test::BuiltProgram("tools/tool/rhythmpad-tool");
const fs::path kSources = fs::path(RP_TEST_DATA) / ".." / ".." / "content" / "tables";

// Inside single quotes the shell takes everything literally except the quote itself. That one is
// written by closing the quotes, adding an escaped quote and opening them again, so it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string ReadText(const fs::path& path)
{
    return test::ReadFile(path);
}

class ToolTest : public ::testing::Test {
protected:
    // A missing tool is a failure here and not a reason to skip.
    void SetUp() override { ASSERT_TRUE(fs::exists(kToolProgram)) << kToolProgram; }

    struct Result {
        int Code;
        std::string Out;
        std::string Err;
    };
    // `args` is a shell word list; values go through Quote.
    Result Run(const std::string& args)
    {
        // The shell splits args into words, so a path with a space stays whole only if the caller
        // quoted it. The program's own path is quoted here.
        const auto run = test::RunProgram("/bin/sh", {"-c", Quote(kToolProgram.string()) + " " + args},
                                          test::RunOptions::ErrorsApart());
        return {run.ExitCode, run.Output, run.Errors};
    }

    // Declared before mDir because members are initialised in this order and mDir takes its path
    // from it. gtest makes a new fixture for each test, so the tests do not share files.
    test::ScratchDir mScratch{"rp-tool"};
    const fs::path mDir = mScratch.Path();
};

TEST_F(ToolTest, BuildsEveryTableAndDumpsItBackAsItsSource)
{
    const fs::path out = mDir / "DataTables";
    auto built = Run("tables build --source " + Quote(kSources.string()) + " --out " + Quote(out.string()));
    ASSERT_EQ(built.Code, 0) << built.Err;
    // A good build must leave the error stream empty, so even a warning there fails the test.
    EXPECT_TRUE(built.Err.empty()) << built.Err;

    size_t tables = 0;
    for (const auto& e : fs::recursive_directory_iterator(kSources)) {
        if (e.path().extension() != ".json") continue;
        ++tables;
        // Output mirrors the source tree: Localization/English.json becomes
        // Localization/English.bytes, and the tool's report names it Localization/English.
        const auto rel = fs::relative(e.path(), kSources).replace_extension(".bytes");
        SCOPED_TRACE(rel.string());
        ASSERT_TRUE(fs::exists(out / rel));
        EXPECT_NE(built.Out.find(fs::path(rel).replace_extension().generic_string()), std::string::npos);
        auto dump = Run("tables dump " + Quote((out / rel).string()));
        ASSERT_EQ(dump.Code, 0) << dump.Err;
        // Both sides are parsed first, so line breaks and spacing in the source do not matter.
        EXPECT_EQ(json::parse(dump.Out), json::parse(ReadText(e.path())));
    }
    // Keeps the loop from passing on an empty or partly filled source folder.
    EXPECT_GE(tables, 12u);
}

TEST_F(ToolTest, DumpPrintsOneObjectPerRowWithColumnsInOrder)
{
    ASSERT_EQ(Run("tables build --quiet --source " + Quote(kSources.string()) + " --out " + Quote(mDir.string())).Code,
              0);
    auto dump = Run("tables dump " + Quote((mDir / "Sys_Sound.bytes").string()));
    ASSERT_EQ(dump.Code, 0) << dump.Err;
    const json rows = json::parse(dump.Out);
    ASSERT_TRUE(rows.is_array());
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> keys;
    for (const auto& [k, v] : rows[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"Id", "Desc", "Name", "Is3D", "Volume"}));
    EXPECT_TRUE(rows[0]["Id"].is_number_integer());
    // Holds only if the number is printed with a decimal point or an exponent: a volume of 1 has
    // to appear as 1.0, since a bare 1 would parse as an integer.
    EXPECT_TRUE(rows[0]["Volume"].is_number_float());
    EXPECT_TRUE(rows[0]["Name"].is_string());
    // One row a line.
    EXPECT_EQ(std::count(dump.Out.begin(), dump.Out.end(), '\n'), static_cast<long>(rows.size()) + 2);

    auto loc = Run("tables dump " + Quote((mDir / "Localization" / "English.bytes").string()));
    ASSERT_EQ(loc.Code, 0) << loc.Err;
    const json first = json::parse(loc.Out).at(0);
    std::vector<std::string> locKeys;
    for (const auto& [k, v] : first.items()) locKeys.push_back(k);
    EXPECT_EQ(locKeys, (std::vector<std::string>{"key", "value"}));
}

TEST_F(ToolTest, DumpWithATableNameReadsAnyFileName)
{
    ASSERT_EQ(Run("tables build --quiet --source " + Quote(kSources.string()) + " --out " + Quote(mDir.string())).Code,
              0);
    // The table is normally found from the file name, and meters names none. The copy therefore
    // fails until --table says which columns to use.
    fs::copy_file(mDir / "Beats.bytes", mDir / "meters.bin");
    auto unknown = Run("tables dump " + Quote((mDir / "meters.bin").string()));
    EXPECT_NE(unknown.Code, 0);
    EXPECT_NE(unknown.Err.find("not a known table"), std::string::npos);
    auto named = Run("tables dump " + Quote((mDir / "meters.bin").string()) + " --table Beats");
    ASSERT_EQ(named.Code, 0) << named.Err;
    // This is the number of rows in the real Beats source, so it changes when a row is added
    // there.
    EXPECT_EQ(json::parse(named.Out).size(), 4u);
}

TEST_F(ToolTest, CorruptOrMissingFilesFailWithAReason)
{
    ASSERT_EQ(Run("tables build --quiet --source " + Quote(kSources.string()) + " --out " + Quote(mDir.string())).Code,
              0);
    const fs::path codes = mDir / "Sys_Code.bytes";
    // A Sys_Code row takes at least 8 bytes, four for Id and two for each text length. Losing 3
    // bytes therefore cuts into the last row while the header still counts it.
    fs::resize_file(codes, fs::file_size(codes) - 3);
    auto cut = Run("tables dump " + Quote(codes.string()));
    EXPECT_EQ(cut.Code, 1);
    EXPECT_NE(cut.Err.find("file ends in row"), std::string::npos) << cut.Err;
    // No rows may be printed before the damage is found, so a reader of the output never gets half
    // a table.
    EXPECT_TRUE(cut.Out.empty());

    // The table is named outright, so the failure comes from opening the file and not from its
    // name.
    auto missing = Run("tables dump " + Quote((mDir / "Level2.bytes").string()) + " --table Level");
    EXPECT_EQ(missing.Code, 1);
    EXPECT_NE(missing.Err.find("cannot open"), std::string::npos);
}

// One good and one bad source share a folder. The exit code reports the failure, yet the good
// table is still written, and the bad one leaves no file behind.
TEST_F(ToolTest, ABadSourceFailsTheBuildAndNamesTheFile)
{
    const fs::path src = mDir / "src";
    fs::create_directories(src);
    fs::copy_file(kSources / "Beats.json", src / "Beats.json");
    std::ofstream(src / "Rhythmic.json") << "[{\"Id\": 1, \"Desc\": \"\"}]";
    auto r = Run("tables build --source " + Quote(src.string()) + " --out " + Quote((mDir / "out").string()));
    EXPECT_EQ(r.Code, 1);
    EXPECT_NE(r.Err.find("Rhythmic.json"), std::string::npos) << r.Err;
    EXPECT_NE(r.Err.find("column Name: missing"), std::string::npos) << r.Err;
    EXPECT_TRUE(fs::exists(mDir / "out" / "Beats.bytes"));
    EXPECT_FALSE(fs::exists(mDir / "out" / "Rhythmic.bytes"));

    // The earlier output folder serves as a source folder that holds a .bytes file but no .json.
    // Finding nothing to build counts as an error, so a mistyped path does not pass as a
    // successful build.
    auto none =
        Run("tables build --source " + Quote((mDir / "out").string()) + " --out " + Quote((mDir / "o2").string()));
    EXPECT_EQ(none.Code, 1);
    EXPECT_NE(none.Err.find("no table sources"), std::string::npos);
}

} // namespace
} // namespace rp
