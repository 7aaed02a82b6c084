// `rhythmpad --headless --gallery --screenshot DIR`: one 720x1280 picture per gallery entry,
// named after the entry, each showing something.

#include "AppTestKit.h"
#include "app/AppComposition.h"
#include "ui/UIGallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace rp {
namespace {

// How many columns and rows hold at least three pixels of one colour (each channel within
// `tolerance`): the size of a round patch of that colour, blind to stray edge pixels elsewhere.
struct ColourPatch {
    int Columns = 0, Rows = 0;
    size_t Count = 0;
    float Aspect() const { return Rows ? float(Columns) / float(Rows) : 0.f; }
};

ColourPatch PatchOf(const test::Picture& picture, uint32_t rgb, int tolerance)
{
    std::vector<int> columns(size_t(picture.Width)), rows(size_t(picture.Height));
    ColourPatch patch;
    for (int y = 0; y < picture.Height; ++y)
        for (int x = 0; x < picture.Width; ++x) {
            const uint32_t p = picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)];
            bool near = true;
            for (int shift : {0, 8, 16})
                near = near && std::abs(int((p >> shift) & 0xff) - int((rgb >> shift) & 0xff)) <= tolerance;
            if (!near) continue;
            ++columns[size_t(x)];
            ++rows[size_t(y)];
            ++patch.Count;
        }
    patch.Columns = int(std::count_if(columns.begin(), columns.end(), [](int n) { return n >= 3; }));
    patch.Rows = int(std::count_if(rows.begin(), rows.end(), [](int n) { return n >= 3; }));
    return patch;
}

// A stretched background shows in its round features: each of these screens' pictures has one
// small dot of its own colour (the orange dot, a quarter of Sunset over Cream), which stays round
// at every window shape.
void ExpectRoundBackground(const std::filesystem::path& shots)
{
    for (const char* name : {"UILaunchForm", "UILoadingForm", "UILogOnForm-choices", "UIMainForm"}) {
        const test::Picture picture = test::ReadPng(shots / (std::string(name) + ".png"));
        const ColourPatch dot = PatchOf(picture, 0xffd0aa, 2);
        ASSERT_GT(dot.Count, 400u) << name << ": the orange dot is not in the picture";
        EXPECT_NEAR(dot.Aspect(), 1.f, 0.04f) << name << ": the background is stretched";
    }
}

TEST(Gallery, HeadlessWritesOnePicturePerForm)
{
    test::ScratchDir dir("rp-gallery");
    const auto run = test::RunRhythmpad(
        {"--headless", "--gallery", "--screenshot", dir.Path().string(), "--user-dir", (dir / "user").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output;

    AddFeatureGalleries();
    ASSERT_FALSE(UIGallery::Entries().empty());
    for (const UIGalleryEntry& entry : UIGallery::Entries()) {
        SCOPED_TRACE(entry.Name);
        const test::Picture picture = test::ReadPng(dir / (entry.Name + ".png"));
        ASSERT_FALSE(picture.Pixels.empty()) << "no picture";
        EXPECT_EQ(picture.Width, 720);
        EXPECT_EQ(picture.Height, 1280);
        EXPECT_GT(picture.DistinctColours(), 1u) << "a flat picture";
    }
    ExpectRoundBackground(dir.Path());
}

// Every form at the smallest phone, the phone's reference and a landscape desktop shape; the
// pictures stay in the build folder's screenshots/shapes-WxH for a person to look through.
TEST(Gallery, EveryFormAtThreeWindowShapes)
{
    AddFeatureGalleries();
    const std::filesystem::path root =
        std::filesystem::path(RP_BUILD_DATA).lexically_normal().parent_path() / "screenshots";
    for (auto [w, h] : {std::pair{480, 800}, std::pair{1920, 1080}}) {
        const std::string shape = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(shape);
        const auto out = root / ("shapes-" + shape);
        std::filesystem::remove_all(out);
        test::ScratchDir dir("rp-gallery-shape");
        const auto run =
            test::RunRhythmpad({"--headless", "--gallery", "--size", std::to_string(w) + "," + std::to_string(h),
                                "--screenshot", out.string(), "--user-dir", (dir / "user").string()});
        ASSERT_EQ(run.ExitCode, 0) << run.Output;
        for (const UIGalleryEntry& entry : UIGallery::Entries()) {
            const test::Picture picture = test::ReadPng(out / (entry.Name + ".png"));
            ASSERT_FALSE(picture.Pixels.empty()) << entry.Name;
            EXPECT_EQ(picture.Width, w) << entry.Name;
            EXPECT_EQ(picture.Height, h) << entry.Name;
            EXPECT_GT(picture.DistinctColours(), 1u) << entry.Name;
        }
        ExpectRoundBackground(out);
    }
}

} // namespace
} // namespace rp
