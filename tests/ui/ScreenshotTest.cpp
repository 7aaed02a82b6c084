// The launch, tip, dialog and wait forms drawn by the offscreen software renderer: what each
// shows is checked on the pixels, and the pictures are kept in the build folder for a look.

#include "FormFixture.h"

#include "engine/Node.h"
#include "engine/ui/UIGeometry.h"
#include "framework/BaseParams.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/SysEventId.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"

namespace rp::test {
namespace {

struct Rgb {
    int R, G, B;
};

class Screenshots : public FormFixture {
protected:
    void SetUp() override { Build(true); }

    void Shoot(const std::string& name)
    {
        mUi->Render();
        mPixels = mRenderer->ReadPixels();
        ASSERT_EQ(mPixels.size(), 720u * 1280u);
        const auto dir = std::filesystem::path(RP_BIN_DIR) / "ui-screenshots";
        std::filesystem::create_directories(dir);
        ASSERT_TRUE(mRenderer->SaveScreenshot(dir / (name + ".png")));
    }
    // A canvas point (y up) of the 720x1280 output.
    Rgb At(float x, float y) const
    {
        const uint32_t v = mPixels.at(static_cast<size_t>(1279 - static_cast<int>(y)) * 720 + static_cast<size_t>(x));
        return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255), static_cast<int>(v & 255)};
    }
    static ::testing::AssertionResult Near(Rgb got, Rgb want, int tol = 6)
    {
        if (std::abs(got.R - want.R) <= tol && std::abs(got.G - want.G) <= tol && std::abs(got.B - want.B) <= tol)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << got.R << "," << got.G << "," << got.B << ") want (" << want.R
                                             << "," << want.G << "," << want.B << ")";
    }
    // Pixels inside the rectangle (canvas units, lower-left corner x, y) close to the colour.
    int Count(float x, float y, float w, float h, Rgb colour, int tol = 40) const
    {
        int n = 0;
        for (int py = static_cast<int>(y); py < static_cast<int>(y + h); ++py)
            for (int px = static_cast<int>(x); px < static_cast<int>(x + w); ++px)
                if (Near(At(static_cast<float>(px), static_cast<float>(py)), colour, tol)) ++n;
        return n;
    }
    void Progress(float percent)
    {
        BaseParams p;
        p.FloatParam1 = percent;
        GameEntry::Event->CommonEvent->Dispatch(SysEventId::PreloadUpdate, &p);
    }

    std::vector<uint32_t> mPixels;
};

constexpr Rgb kCream{0xff, 0xf6, 0xe5};
constexpr Rgb kInk{0x2b, 0x23, 0x40};
constexpr Rgb kViolet{0x5b, 0x3f, 0xd9};
constexpr Rgb kTrack{0xe9, 0xe4, 0xf7};
constexpr Rgb kWhite{0xff, 0xff, 0xff};

TEST_F(Screenshots, TheLaunchFormShowsTheLogoTheBarAndTheLoadingLine)
{
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    Frames(1);
    Progress(60.f);
    Shoot("UILaunchForm");
    // Page colour away from the decorations.
    EXPECT_TRUE(Near(At(360, 1000), kCream));
    // The bar (560 wide, centred, 320 above the bottom): filled to 60 %, the track after that.
    EXPECT_TRUE(Near(At(80 + 560 * 0.3f, 320), kViolet));
    EXPECT_TRUE(Near(At(80 + 560 * 0.55f, 320), kViolet));
    EXPECT_TRUE(Near(At(80 + 560 * 0.8f, 320), kTrack));
    // The drum's violet body below its white head, around 180 above the centre.
    EXPECT_GT(Count(260, 640 + 180 - 130, 200, 60, kViolet, 30), 2000);
    // The loading line is drawn: dark glyph pixels in its box, none beside it.
    EXPECT_GT(Count(180, 236, 360, 40, kInk, 120), 150);
    EXPECT_EQ(Count(20, 236, 100, 40, kInk, 120), 0);
    // The wordmark.
    EXPECT_GT(Count(160, 560, 400, 60, kInk, 60), 500);
}

TEST_F(Screenshots, ALaunchErrorShowsTheExitButton)
{
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    Frames(1);
    GameEntry::Event->CommonEvent->Dispatch(SysEventId::LaunchError);
    Shoot("UILaunchForm-error");
    EXPECT_TRUE(Near(At(360 - 120, 136), kViolet)) << "the exit button";
    EXPECT_GT(Count(300, 110, 120, 50, kWhite, 40), 100) << "its label";
}

TEST_F(Screenshots, TheTipIsADarkToastWithItsTextInWhite)
{
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    UI().OpenTipForm("网络连接失败，请检查网络后重试", 3.f);
    ASSERT_TRUE(WaitOpen(UIFormId::UITip));
    mHost->RunFor(0.4f);
    Shoot("UITipForm");
    // The toast: 600 x 136 at 120 below the centre, over the launch form.
    const float cx = 360, cy = 640 - 120;
    EXPECT_TRUE(Near(At(cx - 280, cy + 40), kInk, 10));
    EXPECT_TRUE(Near(At(cx + 290, cy - 60), kInk, 10));
    EXPECT_TRUE(Near(At(cx, cy + 100), kCream)) << "above the toast the launch form shows";
    // White glyphs right of the icon.
    EXPECT_GT(Count(cx - 200, cy - 20, 460, 40, kWhite, 60), 300);
    EXPECT_GT(Count(cx - 290, cy - 24, 48, 48, {0xff, 0xb0, 0x20}, 50), 50) << "the icon";
}

TEST_F(Screenshots, TheConfirmDialogDimsTheScreenAndShowsBothButtons)
{
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    UI().OpenDialogForm(DialogFormType::Confirm, "确定要退出当前账号吗？");
    ASSERT_TRUE(WaitOpen(UIFormId::UIDialog));
    mHost->RunFor(0.4f);
    Shoot("UIDialogForm");
    // Dimmed page outside the panel.
    const Rgb dimmed = At(40, 1200);
    EXPECT_LT(dimmed.R, 180);
    EXPECT_LT(dimmed.G, 180);
    // The white panel, 600 x 500 in the middle.
    EXPECT_TRUE(Near(At(100, 640), kWhite));
    EXPECT_TRUE(Near(At(620, 860), kWhite));
    // Title and message.
    EXPECT_GT(Count(280, 795, 160, 50, kInk, 60), 200) << "提示";
    EXPECT_GT(Count(120, 600, 480, 80, {0x5e, 0x56, 0x73}, 60), 200) << "the message";
    // Confirm (violet, right) and cancel (outlined, left) on the bottom row, 40 above the panel's edge.
    const float row = 640 - 250 + 40 + 48;
    EXPECT_TRUE(Near(At(360 + 12 + 120 - 80, row + 30), kViolet));
    EXPECT_GT(Count(360 + 12 + 40, row - 20, 160, 40, kWhite, 40), 100) << "确定";
    EXPECT_TRUE(Near(At(360 - 12 - 120, row + 30), kWhite));
    EXPECT_GT(Count(360 - 12 - 200, row - 20, 160, 40, kViolet, 50), 100) << "取消";
}

TEST_F(Screenshots, TheNormalDialogCentresItsOnlyButton)
{
    UI().OpenDialogForm(DialogFormType::Normal, "绑定成功");
    ASSERT_TRUE(WaitOpen(UIFormId::UIDialog));
    mHost->RunFor(0.4f);
    Shoot("UIDialogForm-normal");
    const float row = 640 - 250 + 40 + 48;
    EXPECT_TRUE(Near(At(360 - 80, row + 30), kViolet));
    EXPECT_TRUE(Near(At(360 + 80, row + 30), kViolet));
}

TEST_F(Screenshots, TheChangeNickDialogShowsTheInputWithItsHint)
{
    UI().OpenDialogForm(DialogFormType::ChangeNick, "");
    ASSERT_TRUE(WaitOpen(UIFormId::UIDialog));
    mHost->RunFor(0.4f);
    Shoot("UIDialogForm-nick");
    // The field's light fill and the hint's grey glyphs.
    EXPECT_GT(Count(120, 600, 480, 80, {0xf4, 0xf1, 0xfa}, 4), 10000);
    EXPECT_GT(Count(130, 620, 300, 40, {0x6f, 0x67, 0x87}, 50), 100);
}

TEST_F(Screenshots, TheWaitFormDimsTheScreenWithASpinner)
{
    UI().OpenUIForm(UIFormId::UILaunch);
    ASSERT_TRUE(WaitOpen(UIFormId::UILaunch));
    UI().OpenNetLoading(nullptr);
    ASSERT_TRUE(WaitOpen(UIFormId::UINetLoading));
    Frames(2);
    Shoot("UINetLoadingForm");
    const Rgb page = At(360, 1000);
    EXPECT_LT(page.R, 0xf0) << "dimmed";
    EXPECT_TRUE(Near(At(360 - 70, 640 - 70), kInk, 30)) << "the box";
}

} // namespace
} // namespace rp::test

namespace rp::test {
namespace {

// Every gallery picture: its form opens and the picture differs from the bare launch page.
TEST_F(Screenshots, EveryGalleryEntryOpensItsForm)
{
    for (const UIGalleryEntry& e : UIGallery::Entries()) {
        SCOPED_TRACE(e.Name);
        UI().CloseAllForm();
        Frames(1);
        e.Open(UI());
        ASSERT_TRUE(WaitOpen(e.FormId));
        Frames(1);
        if (e.Fill) e.Fill(UI());
        mHost->RunFor(0.4f);
        Shoot("gallery-" + e.Name);
        EXPECT_TRUE(UI().Manager().IsOpen(e.FormId));
        // Not one flat colour: the form drew something.
        const uint32_t corner = mPixels.front();
        EXPECT_NE(std::count(mPixels.begin(), mPixels.end(), corner), static_cast<long>(mPixels.size()));
    }
}

} // namespace
} // namespace rp::test
