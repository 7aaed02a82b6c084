/*
 * Checks the table format from both ends. The built files are compared with their JSON sources,
 * and small tables written out here pin the byte layout, the error texts, the warnings, the naming
 * rules and the folder build. Text goes through TableBuilder::BuildText, which yields the encoded
 * bytes, and TableCodec::Decode turns bytes back into rows; both follow the column list found by
 * FindTableSchema. The encode and decode failures are parameter tables, so a new case is one more
 * entry.
 */
#include "TablesFixture.h"

#include "tables/TableBuilder.h"
#include "tables/TableCodec.h"
#include "tables/TableSchemas.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace rp::test {
namespace {

using json = nlohmann::ordered_json;

// Reads in binary mode so that no line ending is changed. A file that cannot be opened gives an
// empty string, which json::parse then rejects by throwing.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Sorted because directory iteration has no set order, and failures should come out in the same
// order on each run.
std::vector<std::filesystem::path> Sources()
{
    std::vector<std::filesystem::path> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(TableSources()))
        if (e.path().extension() == ".json") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// The name is the path below the source folder without its extension and with forward slashes, so
// Localization/English.json there gives Localization/English on every platform.
std::string TableNameOf(const std::filesystem::path& source)
{
    auto rel = std::filesystem::relative(source, TableSources()).replace_extension().generic_string();
    return rel;
}

TEST(TableFilesTest, EverySourceHasASchemaAndEveryTableASource)
{
    std::set<std::string> names;
    for (const auto& s : Sources()) {
        names.insert(TableNameOf(s));
        EXPECT_NE(FindTableSchema(TableNameOf(s)), nullptr) << s;
    }
    // These names are written out by hand, so a table added later is only checked for a source
    // once its name is put here.
    for (const char* t : {"Localization/Chinese", "Localization/English", "Sys_Code", "Sys_Sound", "Sys_UIForm",
                          "Beats", "Rhythmic", "Level", "AlienLevel", "FlappyBird", "Course", "Course1"})
        EXPECT_TRUE(names.count(t)) << t;
}

TEST(TableFilesTest, BuiltFilesReadBackAsTheirSources)
{
    for (const auto& source : Sources()) {
        const std::string table = TableNameOf(source);
        SCOPED_TRACE(table);
        const json expected = json::parse(ReadText(source));
        const auto built = ReadBytes(BuiltTables() / (table + ".bytes"));
        ASSERT_FALSE(built.empty()) << "the content build makes every table file";
        // Encodes the source again in memory. If the built file differs from this, the source or
        // the encoder changed after the content build ran.
        auto fresh = TableBuilder::BuildText(table, ReadText(source));
        ASSERT_TRUE(fresh) << fresh.error();
        EXPECT_EQ(built, *fresh) << "the built file is out of date";
        // The schema pointer can be dereferenced here because BuildText has already returned an
        // error for a name that has no schema, and the assertion above ends the test.
        auto decoded = TableCodec::Decode(*FindTableSchema(table), built);
        ASSERT_TRUE(decoded) << decoded.error();
        EXPECT_TRUE(decoded->Warnings.empty());
        EXPECT_EQ(decoded->Rows, expected);
        // Keys come out in column order.
        const auto& columns = FindTableSchema(table)->Columns;
        for (const auto& row : decoded->Rows) {
            size_t i = 0;
            for (const auto& [key, value] : row.items()) EXPECT_EQ(key, columns[i++].Name);
        }
    }
}

// The server answers with these codes; the app can only show what the table holds.
TEST(TableFilesTest, EveryServerCodeHasAMessage)
{
    const auto header = std::filesystem::path(RP_TEST_DATA) / ".." / ".." / "tools" / "server" / "ServerCodes.h";
    if (!std::filesystem::exists(header)) GTEST_SKIP() << "no server in this tree";
    std::set<int> rows;
    for (const auto& row : json::parse(ReadText(TableSources() / "Sys_Code.json"))) rows.insert(row["Id"].get<int>());
    const std::string text = ReadText(header);
    // Matches entries such as "Ok = 1,", with the name in group 1 and the number in group 2. The
    // comma is part of the pattern, so an entry needs one after its number to be seen.
    const std::regex code(R"((\w+)\s*=\s*(\d+)\s*,)");
    int found = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), code), end; it != end; ++it) {
        ++found;
        EXPECT_TRUE(rows.count(std::stoi((*it)[2]))) << (*it)[1] << " = " << (*it)[2] << " has no Sys_Code row";
    }
    // Without this the test would pass when the header's style changes and the pattern matches
    // nothing.
    EXPECT_GT(found, 0);
}

TEST(TableFilesTest, BothLanguagesHaveTheSameKeys)
{
    // Collects the keys into a set, so the comparison ignores row order and repeated keys and
    // looks only at which keys exist.
    auto keys = [](const char* lang) {
        std::set<std::string> out;
        for (const auto& row : json::parse(ReadText(TableSources() / "Localization" / lang)))
            out.insert(row["key"].get<std::string>());
        return out;
    };
    EXPECT_EQ(keys("Chinese.json"), keys("English.json"));
}

// The bytes are little-endian: row count 1, column count 5, then the row. 1001 is 0x3E9 and
// becomes E9 03 00 00. Each text has a two-byte length in front, so "bc" is 2, 0, 'b', 'c'. Is3D
// takes four bytes, and 1.0 is the float 0x3F800000, stored as 00 00 80 3F.
TEST(TableCodecTest, TheFileLayoutIsCountHeaderThenColumns)
{
    auto bytes = TableCodec::Encode(*FindTableSchema("Sys_Sound"),
                                    json::parse(R"([{"Id":1001,"Desc":"a","Name":"bc","Is3D":1,"Volume":1.0}])"));
    ASSERT_TRUE(bytes);
    const std::vector<uint8_t> expected{1,   0, 0, 0,   5,   0, 0, 0, 0xE9, 0x03, 0, 0,    1,   0,
                                        'a', 2, 0, 'b', 'c', 1, 0, 0, 0,    0,    0, 0x80, 0x3F};
    EXPECT_EQ(*bytes, expected);
}

// Name becomes the end of the test's name, where gtest takes only letters, digits and underscores.
struct EncodeErrorCase {
    const char* Name;
    const char* Table;
    const char* Json;
    const char* Message; // part of the error
};

class TableEncodeErrorTest : public ::testing::TestWithParam<EncodeErrorCase> {};

// Only a part of the message is compared, so the wording around it may change. The whole error is
// printed when the part is not found.
TEST_P(TableEncodeErrorTest, NamesTheRowAndColumn)
{
    auto r = TableBuilder::BuildText(GetParam().Table, GetParam().Json);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(GetParam().Message), std::string::npos) << r.error();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableEncodeErrorTest,
    ::testing::Values(
        EncodeErrorCase{"NotAnArray", "Beats", R"({"Id":1})", "expected an array of rows"},
        EncodeErrorCase{"MissingColumn", "Sys_Code", R"([{"Id":1,"Dese":"x"}])", "row 1 (Id 1), column Key: missing"},
        EncodeErrorCase{"UnknownColumn", "Sys_Code", R"([{"Id":1,"Dese":"x","Key":"","Extra":0}])",
                        "unknown column \"Extra\""},
        EncodeErrorCase{"TextForInt", "Sys_Code", R"([{"Id":"1","Dese":"x","Key":""}])",
                        "column Id: expected an integer"},
        EncodeErrorCase{"FractionForInt", "Sys_Code", R"([{"Id":1.5,"Dese":"x","Key":""}])", "expected an integer"},
        EncodeErrorCase{"IntTooBig", "Sys_Code", R"([{"Id":2147483648,"Dese":"x","Key":""}])",
                        "does not fit in 32 bits"},
        EncodeErrorCase{"ByteTooBig", "Sys_UIForm",
                        R"([{"Id":1,"Desc":"","Name":"","UIGroupId":256,"DisableUILayer":0,"IsLock":0}])",
                        "column UIGroupId: byte 256"},
        EncodeErrorCase{"NumberForText", "Sys_Code", R"([{"Id":1,"Dese":3,"Key":""}])", "column Dese: expected text"},
        EncodeErrorCase{"FloatOverflow", "Sys_Sound", R"([{"Id":1,"Desc":"","Name":"","Is3D":0,"Volume":1e300}])",
                        "does not fit in a 32-bit float"},
        EncodeErrorCase{"SecondRowBad", "Sys_Code", R"([{"Id":1,"Dese":"","Key":""},{"Id":2,"Dese":"","Key":null}])",
                        "row 2 (Id 2), column Key"},
        EncodeErrorCase{"BadJson", "Sys_Code", "[\n  {\"Id\": 1,,}\n]", "line 2"},
        EncodeErrorCase{"UnknownTable", "Nope", "[]", "not a known table"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A text's length is stored in two bytes, so 65535 is the longest it can state and 65536 is the
// first length that must be refused.
TEST(TableCodecTest, TextLongerThanTheStreamAllowsIsRefused)
{
    json rows = json::array({{{"Id", 1}, {"Dese", std::string(65536, 'x')}, {"Key", ""}}});
    auto r = TableCodec::Encode(*FindTableSchema("Sys_Code"), rows);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("字符串超出范围"), std::string::npos);
}

struct DecodeErrorCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Message;
};

class TableDecodeErrorTest : public ::testing::TestWithParam<DecodeErrorCase> {};

// The cases are all read as Sys_Code, whose row is a four-byte Id and two texts, so the smallest
// possible row takes 8 bytes.
TEST_P(TableDecodeErrorTest, IsAnErrorNotACrash)
{
    auto r = TableCodec::Decode(*FindTableSchema("Sys_Code"), GetParam().Bytes);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find(GetParam().Message), std::string::npos) << r.error();
}

// FF FF FF FF is -1 as a signed count. CutText promises 9 bytes of text and holds one. HugeCount
// claims 2147483647 rows but carries one row of 8 bytes, so decoding has to stop at row 2;
// reserving memory for the claimed count up front would ask for gigabytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableDecodeErrorTest,
    ::testing::Values(DecodeErrorCase{"Empty", {}, "shorter than the 8-byte header"},
                      DecodeErrorCase{"HalfHeader", {1, 0, 0, 0}, "shorter than the 8-byte header"},
                      DecodeErrorCase{"NegativeCount", {0xFF, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0}, "negative row count"},
                      DecodeErrorCase{"NoRows", {2, 0, 0, 0, 3, 0, 0, 0}, "file ends in row 1 of 2, column Id"},
                      DecodeErrorCase{"CutText",
                                      {1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 9, 0, 'a'},
                                      "file ends in row 1 of 1, column Dese"},
                      DecodeErrorCase{"HugeCount",
                                      {0xFF, 0xFF, 0xFF, 0x7F, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                                      "file ends in row 2"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(TableCodecTest, OddButReadableFilesDecodeWithWarnings)
{
    // One row of three columns: Id 1, a text of length 1 holding 0xFF, an empty text, and then a
    // stray 0xAA. 0xFF cannot occur in UTF-8, so it is replaced by U+FFFD, which is EF BF BD, and
    // the stray byte gives the second warning.
    const std::vector<uint8_t> bytes{1, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0xFF, 0, 0, 0xAA};
    auto r = TableCodec::Decode(*FindTableSchema("Sys_Code"), bytes);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->Rows.size(), 1u);
    EXPECT_EQ(r->Rows[0]["Dese"], "\xEF\xBF\xBD");
    ASSERT_EQ(r->Warnings.size(), 2u);
    EXPECT_NE(r->Warnings[0].find("not valid UTF-8"), std::string::npos);
    EXPECT_NE(r->Warnings[1].find("1 bytes after the last row"), std::string::npos);
}

// Widened to a double, 0.8f would print as 0.800000011920929. The text must be just long enough to
// give the same float again, and 1.0 keeps its decimal point so that it reads back as a float and
// not as an integer.
TEST(TableCodecTest, FloatsDumpAsTheShortestTextThatReadsBack)
{
    EXPECT_EQ(TableCodec::FloatToJson(0.8f).dump(), "0.8");
    EXPECT_EQ(TableCodec::FloatToJson(1.0f).dump(), "1.0");
    EXPECT_EQ(TableCodec::FloatToJson(1.f / 3.f).dump(), "0.33333334");
}

// Folders in front are dropped, except Localization, which is part of the name. One name below
// that folder finds a schema, while the bare folder or a deeper path does not.
TEST(TableSchemasTest, NamesFromPaths)
{
    EXPECT_EQ(TableNameFromPath("/a/DataTables/Sys_Code.bytes"), "Sys_Code");
    EXPECT_EQ(TableNameFromPath("x/Localization/English.bytes"), "Localization/English");
    EXPECT_EQ(TableNameFromPath("Beats.json"), "Beats");
    EXPECT_NE(FindTableSchema("Localization/French"), nullptr);
    EXPECT_EQ(FindTableSchema("Localization"), nullptr);
    EXPECT_EQ(FindTableSchema("Localization/a/b"), nullptr);
    EXPECT_EQ(FindTableSchema("Unknown"), nullptr);
}

// Sys_Code lacks two of its columns and is the one error. Beats and English are still written, and
// notes.txt counts neither as a table nor as an error.
TEST(TableBuilderTest, ABadSourceFailsAloneAndNamesItsFile)
{
    ScratchDir dir;
    const auto src = dir.Path() / "src";
    std::filesystem::create_directories(src / "Localization");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before BuildFolder reads it.
    std::ofstream(src / "Beats.json")
        << R"([{"Id":1,"Desc":"","Name":"1/4","Bpm_Collars":40,"Bpm_Caps":208,"Img":""}])";
    std::ofstream(src / "Sys_Code.json") << R"([{"Id":1}])";
    std::ofstream(src / "Localization" / "English.json") << R"([{"key":"a","value":"b"}])";
    std::ofstream(src / "notes.txt") << "not a table";
    const auto report = TableBuilder::BuildFolder(src, dir.Path() / "out");
    ASSERT_EQ(report.Errors.size(), 1u);
    EXPECT_NE(report.Errors[0].find("Sys_Code.json"), std::string::npos);
    ASSERT_EQ(report.Tables.size(), 2u);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out" / "Beats.bytes"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out" / "Localization" / "English.bytes"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out" / "Sys_Code.bytes"));
}

} // namespace
} // namespace rp::test
