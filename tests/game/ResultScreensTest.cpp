// The result form's figures (score text, title picture, stars by the pass-rate thresholds) and the
// ranking rows, on the shipped templates.

#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/Template.h"
#include "engine/ui/UISystem.h"
#include "framework/GameEntry.h"
#include "game/GameFeature.h"
#include "game/UIGameResultForm.h"
#include "game/UIResultRankingItem.h"
#include "support/TestServices.h"
#include "ui/UiComponents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rp::test {
namespace {

// Gives a test a headless world with the component types registered, and builds forms and rows
// from the template files.
class ResultScreensTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host owns the world whose registry is filled next, and the types have to be in that
        // registry before Make instantiates a template from it.
        mHost = std::make_unique<HeadlessHost>();
        ComponentRegistry& registry = mHost->GetWorld().Registry();
        RegisterUIComponents(registry);
        RegisterUiComponents(registry);
        RegisterGameComponents(registry, GameEntry::Context());
    }
    // The host goes here, while mServices is still alive.
    void TearDown() override { mHost.reset(); }

    // Returns null after recording the reason as a failure. ASSERT macros cannot be used in a
    // function that returns a value, so callers must check the pointer with ASSERT_NE before using
    // it.
    template<class T>
    T* Make(const std::string& rel)
    {
        auto tmpl = Template::LoadFile(std::string(RP_BUILD_DATA) + "/" + rel);
        EXPECT_TRUE(tmpl) << (tmpl ? "" : tmpl.error());
        if (!tmpl) return nullptr;
        auto made = tmpl->Instantiate(nullptr, mHost->GetWorld().Registry());
        EXPECT_TRUE(made) << (made ? "" : made.error());
        return made ? (*made)->GetComponent<T>() : nullptr;
    }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
};

TEST_F(ResultScreensTest, TitleAndStarsFollowThePassRate)
{
    auto* form = Make<UIGameResultForm>("ui/forms/UIGameResultForm.json");
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->ListStar.size(), 5u);
    struct Case {
        int32_t PassRate;
        int Lit;
        size_t Title;
    };
    // Each pair straddles a threshold: 25 lights no star and 26 one, 94 lights two and 95 three.
    // Title picture 0 also starts at 95, and lower rates get picture 1.
    const Case cases[] = {{0, 0, 1},  {25, 0, 1}, {26, 1, 1}, {56, 2, 1}, {94, 2, 1},
                          {95, 3, 0}, {97, 4, 0}, {99, 5, 0}, {100, 5, 0}};
    for (const Case& c : cases) {
        // One form is shown again for each rate, so Show has to replace the pictures the last call
        // set.
        form->Show({10, 18, 3, 3, 2, 1, c.PassRate});
        EXPECT_EQ(form->LitStars(), c.Lit) << c.PassRate;
        // Stars fill from the front: with two lit, 0 and 1 are light and 2 to 4 dark.
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(form->ListStar[i]->Sprite, int(i) < c.Lit ? form->ImgStarLight : form->ImgStarDark)
                << c.PassRate << " star " << i;
        EXPECT_EQ(form->ImgTitle->Sprite, form->ListResult[c.Title]) << c.PassRate;
        EXPECT_EQ(form->Passrate->GetText(), std::to_string(c.PassRate) + "%");
    }
}

TEST_F(ResultScreensTest, ScoreAndCountsAreShownAsPlainNumbers)
{
    auto* form = Make<UIGameResultForm>("ui/forms/UIGameResultForm.json");
    ASSERT_NE(form, nullptr);
    // Combo, perfect, good and miss are all different, so two swapped fields cannot pass.
    form->Show({10.5f, 18, 7, 4, 2, 3, 66});
    EXPECT_EQ(form->Score->GetText(), "10.5/18");
    EXPECT_EQ(form->TxtMaxCombo->GetText(), "X7");
    EXPECT_EQ(form->TxtPerfect->GetText(), "4");
    EXPECT_EQ(form->TxtGood->GetText(), "2");
    EXPECT_EQ(form->TxtMiss->GetText(), "3");
    // A whole score is written without a decimal part, as 10 and not 10.0.
    form->Show({10, 18, 0, 5, 0, 4, 55});
    EXPECT_EQ(form->Score->GetText(), "10/18");
}

TEST_F(ResultScreensTest, RankingRowsMarkTheUserAndThePlaces)
{
    struct Case {
        int32_t Place;
        bool Self;
        std::string Name;
        size_t Sprite;
        bool RankShown;
    };
    // The user's own row takes sprite 0 and shows the place instead of the name, with -1 meaning
    // unranked. Other rows keep the name: places 1 to 3 use the sprite of that number, and place 7
    // uses sprite 4 with the number as text.
    const Case cases[] = {
        {7, true, "第7名", 0, false}, {-1, true, "未上榜", 0, false}, {1, false, "小明", 1, false},
        {2, false, "小明", 2, false}, {3, false, "小明", 3, false},   {7, false, "小明", 4, true},
    };
    for (const Case& c : cases) {
        auto* row = Make<UIResultRankingItem>("ui/items/UIResultRankingItem.json");
        ASSERT_NE(row, nullptr);
        RetMusicRankProto::RankItem item;
        item.name = "小明";
        item.rankPosition = c.Place;
        item.fraction = 36;
        row->Init(item, c.Self);
        EXPECT_EQ(row->TxtName->GetText(), c.Name) << c.Place << c.Self;
        EXPECT_EQ(row->ImgRank->Sprite, row->Sprites[c.Sprite]) << c.Place << c.Self;
        EXPECT_EQ(row->TxtRank->GetNode()->ActiveSelf(), c.RankShown) << c.Place << c.Self;
        // The only case with a visible rank has place 7, hence the fixed text.
        if (c.RankShown) EXPECT_EQ(row->TxtRank->GetText(), "7");
        EXPECT_EQ(row->TxtPassRate->GetText(), "36分");
    }
}

} // namespace
} // namespace rp::test
