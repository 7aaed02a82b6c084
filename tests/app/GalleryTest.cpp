// `rhythmpad --headless --gallery --screenshot DIR`: one 720x1280 picture per gallery entry,
// named after the entry, each showing something.

#include "AppTestKit.h"
#include "app/AppComposition.h"
#include "ui/UIGallery.h"

#include <gtest/gtest.h>

#include <algorithm>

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

} // namespace
} // namespace rp
