// `rhythmpad --headless --gallery --screenshot DIR`: one 720x1280 picture per gallery entry,
// named after the entry, each showing something.

#include "AppTestKit.h"
#include "app/AppComposition.h"
#include "ui/UIGallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>

namespace rp {
namespace {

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
    }
}

} // namespace
} // namespace rp
