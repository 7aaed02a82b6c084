// The shop tour script through the built rhythmpad against the reference server on a loopback
// port: a purchase, the ranking, the tutorial video playing and a turned page, each on a picture.

#include "AppTestKit.h"

#include <gtest/gtest.h>

#include <set>

namespace rp::test {
namespace {

size_t Colours(const Picture& p, int x0, int y0, int x1, int y1)
{
    std::set<uint32_t> seen;
    for (int y = y0; y < y1; y += 2)
        for (int x = x0; x < x1; x += 2)
            seen.insert(p.Pixels[static_cast<size_t>(y) * static_cast<size_t>(p.Width) + static_cast<size_t>(x)] &
                        0xffffffu);
    return seen.size();
}

TEST(ShopTour, TheScriptBuysRanksPlaysAndTurnsAPage)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty());
    ScratchDir dir("rp-shop-tour");
    const auto config =
        dir.Write("config.json", R"({"Http": {"WebAccountUrl": ")" + server.Url() + R"(", "TutorialVideoUrl": ")" +
                                     server.Url() + R"(/assets/video/tutorial.mp4"}})");
    const ProgramRun run =
        RunRhythmpad({"--script", std::string(RP_TEST_DATA) + "/scripts/shop_tour.txt", "--config", config.string(),
                      "--screenshot", (dir / "shots").string(), "--user-dir", (dir / "user").string()});
    ASSERT_EQ(run.ExitCode, 0) << run.Output.substr(run.Output.size() > 4000 ? run.Output.size() - 4000 : 0);
    for (const char* name : {"store", "ranking", "video", "book"}) {
        SCOPED_TRACE(name);
        const Picture p = ReadPng(dir / "shots" / (std::string(name) + ".png"));
        ASSERT_EQ(p.Width, 720);
        EXPECT_GT(p.DistinctColours(), 50u);
    }
    // The pupil's own card shows a head inside its ring, not an empty ring.
    const Picture ranking = ReadPng(dir / "shots" / "ranking.png");
    EXPECT_GT(Colours(ranking, 100, 205, 148, 252), 3u) << "no head picture in the own card's ring";
    // The video's own picture inside the screen's rectangle, not its dark background alone.
    const Picture video = ReadPng(dir / "shots" / "video.png");
    EXPECT_GT(Colours(video, 40, 170, 680, 520), 20u) << "the video frame is blank";
}

} // namespace
} // namespace rp::test
