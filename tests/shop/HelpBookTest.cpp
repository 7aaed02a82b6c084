// The help book of rhythm figures in the app: the first spread, a drag that turns two pages, a
// turn let go on its own side, a backward turn, the last spread, and the fold drawn while a
// sheet is held.

#include "ShopFixture.h"

#include "shop/UIHelpForm.h"
#include "tables/DataTableComponent.h"
#include "tables/DataTableManager.h"
#include "ui/UIFormId.h"
#include "ui/widgets/book/UIBook.h"
#include "engine/ui/UIGeometry.h"
#include "support/Picture.h"

#include <set>

namespace rp::test {
namespace {

class HelpBookTest : public ShopFixture {
protected:
    bool Pictures() const override { return true; }

    void Open()
    {
        mForm = OpenForm<UIHelpForm>(UIFormId::UIHelp);
        ASSERT_NE(mForm, nullptr);
        mBook = mForm->Book.Get();
        ASSERT_NE(mBook, nullptr);
    }
    std::string Left() { return mBook->LeftPage()->Picture(); }
    std::string Right() { return mBook->RightPage()->Picture(); }
    static std::string Figure(const char* name) { return std::string("ui/sprites/rhythm_") + name + ".svg"; }
    // A world point of the book's space.
    Vector2 World(Vector2 local) { return UIGeometry::Of(mBook->GetNode()).ToWorld.Apply(local); }

    UIHelpForm* mForm = nullptr;
    UIBook* mBook = nullptr;
};

TEST_F(HelpBookTest, OnePageAFigureFromTheRhythmTable)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    const auto& rows = GameEntry::DataTable->DataTableManager->Rhythmic().GetList();
    ASSERT_EQ(mBook->mBookSprites.size(), rows.size());
    EXPECT_EQ(mBook->CurrentLeftId(), -1);
    EXPECT_EQ(Left(), "") << "the first spread opens on the right page";
    EXPECT_EQ(Right(), Figure("crotchet"));
    EXPECT_EQ(mForm->TxtNames->Content(), "四分音符");
    EXPECT_EQ(mForm->TxtPage->Content(), "第 1 页 / 共 8 页");
}

TEST_F(HelpBookTest, ADragDroppedOnTheLeftTurnsTwoPagesAndOneDroppedBackDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Let go on its own side: the sheet glides back.
    ASSERT_TRUE(Driver().Drag("UIHelpForm/Book/RightDragBtn", -60, 40));
    Seconds(1.f);
    EXPECT_EQ(mBook->CurrentLeftId(), -1);
    EXPECT_EQ(Right(), Figure("crotchet"));

    ASSERT_TRUE(Driver().Drag("UIHelpForm/Book/RightDragBtn", -250, 60));
    EXPECT_TRUE(mBook->IsGliding());
    Seconds(0.6f);
    EXPECT_FALSE(mBook->IsGliding()) << "the glide takes half a second";
    EXPECT_EQ(mBook->CurrentLeftId(), 1);
    EXPECT_EQ(Left(), Figure("quaver"));
    EXPECT_EQ(Right(), Figure("eight_sixteen"));
    EXPECT_EQ(mForm->TxtNames->Content(), "八分音符 · 前八后十六");
    EXPECT_EQ(mForm->TxtPage->Content(), "第 2-3 页 / 共 8 页");

    // Backward, dropped on the right: one spread back.
    ASSERT_TRUE(Driver().Drag("UIHelpForm/Book/LeftDragBtn", 250, 60));
    Seconds(1.f);
    EXPECT_EQ(mBook->CurrentLeftId(), -1);
    EXPECT_EQ(Right(), Figure("crotchet"));
}

TEST_F(HelpBookTest, TheEndsOfTheBookRefuseToTurnFurther)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // At the first spread there is nothing to turn back.
    ASSERT_TRUE(Driver().Drag("UIHelpForm/Book/LeftDragBtn", 250, 60));
    Seconds(1.f);
    EXPECT_EQ(mBook->CurrentLeftId(), -1);
    EXPECT_FALSE(mBook->IsDragging());

    mForm->ShowFigures({Figure("crotchet"), Figure("quaver")}, {"四分音符", "八分音符"});
    ASSERT_TRUE(Driver().Drag("UIHelpForm/Book/RightDragBtn", -250, 60));
    Seconds(1.f);
    ASSERT_EQ(mBook->CurrentLeftId(), 1);
    EXPECT_EQ(Right(), "");
    // The last picture is on the left: no further turn.
    ASSERT_TRUE(Driver().Drag("UIHelpForm/Book/RightDragBtn", -250, 60));
    Seconds(1.f);
    EXPECT_EQ(mBook->CurrentLeftId(), 1);
}

TEST_F(HelpBookTest, AHeldSheetShowsItsFoldAndBack)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_TRUE(Driver().Screenshot(mUserDir / "shots" / "rest.png"));
    mBook->OnDragRightPageBegin(World({300, -200}));
    mBook->OnDragUpdate(World({40, -60}));
    Seconds(0.1f);
    ASSERT_TRUE(mBook->IsDragging());
    EXPECT_NEAR(mBook->Model().CurrentPageCorner.x, 40, 0.01);
    ASSERT_TRUE(Driver().Screenshot(mUserDir / "shots" / "fold.png"));
    // The book's rectangle on screen: 656 x 440 around (360, 460) from the top.
    auto colours = [](const Picture& p) {
        std::set<uint32_t> seen;
        for (int y = 240; y < 680; y += 2)
            for (int x = 32; x < 688; x += 2)
                seen.insert(p.Pixels[static_cast<size_t>(y) * 720 + static_cast<size_t>(x)] & 0xffffffu);
        return seen.size();
    };
    const Picture rest = ReadPng(mUserDir / "shots" / "rest.png");
    const Picture held = ReadPng(mUserDir / "shots" / "fold.png");
    ASSERT_EQ(held.Width, 720);
    // The shadow's gradient along the fold brings shades the flat pages do not have.
    EXPECT_GT(colours(held), colours(rest) + 8) << "no shadow along the fold";
    // Beyond the fold, near the book corner, the next page shows: its picture is not the first one.
    EXPECT_EQ(mBook->RightPage()->Picture(), Figure("eight_sixteen"));
    mBook->OnDragEnd();
    Seconds(1.f);
    EXPECT_EQ(mBook->CurrentLeftId(), -1) << "let go right of the spine: back where it was";
    EXPECT_EQ(mBook->RightPage()->Picture(), Figure("crotchet"));
}

} // namespace
} // namespace rp::test
