/*
 * Loads encoded rows straight into single table models, without the loader or any frames. A model
 * keeps its rows twice: as a list in file order and as an index by id, and the tests check how the
 * two differ on repeated ids, repeated loads and damaged input. Localisation is the exception, as
 * it fills a dictionary of texts and leaves the row list empty.
 */
#include "TablesFixture.h"

#include "tables/LocalizationDBModel.h"
#include "tables/MSUtil.h"
#include "tables/Sys_CodeDBModel.h"
#include "tables/Sys_UIFormDBModel.h"
#include "tables/TableCodec.h"

namespace rp::test {
namespace {

using json = nlohmann::ordered_json;

// EXPECT_TRUE is used because ASSERT_TRUE cannot be used in a function that returns a value. After
// a failed encode the test goes on with no bytes.
std::vector<uint8_t> Encode(const char* table, const json& rows)
{
    auto bytes = TableCodec::Encode(*FindTableSchema(table), rows);
    EXPECT_TRUE(bytes) << bytes.error();
    return bytes.value_or(std::vector<uint8_t>{});
}

json Code(int id, const char* text)
{
    return {{"Id", id}, {"Dese", text}, {"Key", "k"}};
}

TEST(ModelTest, ZeroRowsGiveAnEmptyListAndMap)
{
    Sys_CodeDBModel model(nullptr);
    model.LoadFromBytes(Encode("Sys_Code", json::array()));
    EXPECT_TRUE(model.GetList().empty());
    EXPECT_EQ(model.Get(0), nullptr);
}

// The index entry for 7 is overwritten by the third row, while the first stays reachable through
// the list.
TEST(ModelTest, TheLaterRowOfAnIdWinsTheIndexAndBothStayListed)
{
    Sys_CodeDBModel model(nullptr);
    model.LoadFromBytes(Encode("Sys_Code", json::array({Code(7, "first"), Code(8, "other"), Code(7, "second")})));
    ASSERT_EQ(model.GetList().size(), 3u);
    EXPECT_EQ(model.GetList()[0]->Dese, "first");
    EXPECT_EQ(model.GetList()[2]->Dese, "second");
    EXPECT_EQ(model.Get(7)->Dese, "second");
    EXPECT_EQ(model.Get(8)->Dese, "other");
    EXPECT_EQ(model.Get(9), nullptr);
}

TEST(ModelTest, LoadingAgainAppendsAndDisposeEmpties)
{
    Sys_CodeDBModel model(nullptr);
    const auto bytes = Encode("Sys_Code", json::array({Code(1, "a"), Code(2, "b")}));
    model.LoadFromBytes(bytes);
    model.LoadFromBytes(bytes);
    EXPECT_EQ(model.GetList().size(), 4u);
    // Loading does not clear the model, so the second copy of id 2 is the last of four rows, and
    // the index now points to that one.
    EXPECT_EQ(model.Get(2), model.GetList()[3]);
    model.Dispose();
    EXPECT_TRUE(model.GetList().empty());
    EXPECT_EQ(model.Get(1), nullptr);
}

// Each column has a value of its own, so two columns read in the wrong order would show. The
// negative number checks that the sign is kept.
TEST(ModelTest, EveryColumnIsReadInOrder)
{
    Sys_UIFormDBModel model(nullptr);
    model.LoadFromBytes(Encode("Sys_UIForm", json::array({{{"Id", 23},
                                                           {"Desc", "课程歌曲"},
                                                           {"Name", "UIGameListForm"},
                                                           {"UIGroupId", 200},
                                                           {"DisableUILayer", 1},
                                                           {"IsLock", -5}}})));
    const auto* row = model.Get(23);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Desc, "课程歌曲");
    EXPECT_EQ(row->Name, "UIGameListForm");
    EXPECT_EQ(row->UIGroupId, 200);
    EXPECT_EQ(row->DisableUILayer, 1);
    EXPECT_EQ(row->IsLock, -5);
}

// The header announces three rows of three columns, but one row follows. The other two are made
// from zeros, with Id 0 and empty texts, and the shortfall is logged under the table's name.
TEST(ModelTest, AShortFileGivesEmptyRowsForTheMissingOnes)
{
    MSUtil ms;
    ASSERT_TRUE(ms.WriteInt(3));
    ASSERT_TRUE(ms.WriteInt(3));
    ASSERT_TRUE(ms.WriteInt(5));
    ASSERT_TRUE(ms.WriteUTF8String("five"));
    ASSERT_TRUE(ms.WriteUTF8String("k"));
    Log::Capture log;
    Sys_CodeDBModel model(nullptr);
    model.LoadFromBytes(ms.Bytes());
    ASSERT_EQ(model.GetList().size(), 3u);
    EXPECT_EQ(model.Get(5)->Dese, "five");
    EXPECT_EQ(model.GetList()[1]->Id, 0);
    EXPECT_EQ(model.GetList()[2]->Dese, "");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sys_Code"));
}

// The count is signed, and a negative one means no rows even though more data follows it.
TEST(ModelTest, ANegativeRowCountReadsNothing)
{
    MSUtil ms;
    ASSERT_TRUE(ms.WriteInt(-4));
    ASSERT_TRUE(ms.WriteInt(0));
    ASSERT_TRUE(ms.WriteInt(5));
    Sys_CodeDBModel model(nullptr);
    model.LoadFromBytes(ms.Bytes());
    EXPECT_TRUE(model.GetList().empty());
}

// Three rows with two different keys leave two entries, and the later "a" replaces the earlier
// one.
TEST(ModelTest, LocalisationKeepsTheLastValueOfAKeyAndNoRows)
{
    LocalizationDBModel model(nullptr);
    model.LoadFromBytes(Encode("Localization/Chinese", json::array({{{"key", "a"}, {"value", "一"}},
                                                                    {{"key", "b"}, {"value", "二"}},
                                                                    {{"key", "a"}, {"value", "三"}}})));
    EXPECT_EQ(model.LocalizationDict().size(), 2u);
    EXPECT_EQ(model.LocalizationDict().at("a"), "三");
    EXPECT_TRUE(model.GetList().empty());
    EXPECT_EQ(LocalizationDBModel::TableNameFor(Language::English), "Localization/English");
    EXPECT_EQ(LocalizationDBModel::TableNameFor(Language::Chinese), "Localization/Chinese");
}

} // namespace
} // namespace rp::test
