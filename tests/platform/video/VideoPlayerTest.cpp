// The video players: libmpv plays the built tutorial video from the reference server on a
// loopback port (start, pause, seek, pictures) and reports a missing file; the null player
// reports every open as an error.

#include "platform/video/IVideoPlayer.h"
#include "platform/video/MpvLibrary.h"
#include "platform/video/MpvVideoPlayer.h"
#include "platform/video/NullVideoPlayer.h"
#include "support/ServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

namespace rp::test {
namespace {

bool MpvMapped()
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("libmpv.so") != std::string::npos) return true;
    return false;
}

// Each test runs in a process of its own, so nothing made a player before this one.
TEST(MpvLibraryTest, IsLoadedOnlyWhenTheFirstPlayerIsMade)
{
    EXPECT_FALSE(MpvMapped()) << "libmpv is loaded at start";
    EXPECT_FALSE(MpvLibrary::Loaded());
    auto player = MpvVideoPlayer::Create(false);
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(MpvLibrary::Loaded());
    EXPECT_TRUE(MpvMapped());
}

// The video screen opened and closed again and again: the library goes with the last player,
// comes back with the next, and each player plays; a second player keeps it while the first goes.
TEST(MpvLibraryTest, IsUnloadedWithTheLastPlayerAndLoadsAgain)
{
    LoopbackServer server;
    ASSERT_FALSE(server.Url().empty()) << "the reference server did not start";
    const std::string url = server.Url() + "/assets/video/tutorial.mp4";
    auto playsAPicture = [&](MpvVideoPlayer& player) {
        player.Open(url, true);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player.Frame().Serial == 0 && std::chrono::steady_clock::now() < end) {
            player.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return player.Frame().Serial > 0;
    };
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        auto first = MpvVideoPlayer::Create(false);
        ASSERT_NE(first, nullptr);
        auto second = MpvVideoPlayer::Create(false);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(playsAPicture(*first));
        first.reset();
        EXPECT_TRUE(MpvMapped()) << "unloaded under a player";
        EXPECT_TRUE(playsAPicture(*second));
        second.reset();
        EXPECT_FALSE(MpvLibrary::Loaded());
        EXPECT_FALSE(MpvMapped()) << "still mapped after the last player";
    }
}

class MpvPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // server and mPlayer without checking them again.
        ASSERT_FALSE(mServer.Url().empty()) << "the reference server did not start";
        mPlayer = MpvVideoPlayer::Create(false);
        ASSERT_NE(mPlayer, nullptr) << "libmpv did not start";
        // Both lists grow together, so an event and its text share an index.
        mPlayer->SetEventHandler([this](VideoEvent e, const std::string& text) {
            mEvents.push_back(e);
            mTexts.push_back(text);
        });
    }

    // Updates at about 60 a second until the condition holds: the player runs on the machine clock.
    bool UpdateUntil(const std::function<bool()>& done, double seconds = 10)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            mPlayer->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return true;
    }
    void UpdateFor(double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        UpdateUntil([&] { return std::chrono::steady_clock::now() > end; }, seconds + 1);
    }

    std::string VideoUrl() const { return mServer.Url() + "/assets/video/tutorial.mp4"; }

    static size_t DistinctColours(const VideoFrame& f)
    {
        // Each pixel is one 32-bit value, and the set keeps every value once, so a flat picture
        // gives 1.
        std::set<uint32_t> colours(f.Pixels.begin(), f.Pixels.end());
        return colours.size();
    }

    // Declared before the player and so destroyed after it: the server is still there while the
    // player shuts down.
    LoopbackServer mServer;
    std::unique_ptr<MpvVideoPlayer> mPlayer;
    std::vector<VideoEvent> mEvents;
    std::vector<std::string> mTexts;
};

TEST_F(MpvPlayerTest, TheTutorialVideoStartsAndShowsItsPictures)
{
    mPlayer->Open(VideoUrl(), true);
    ASSERT_TRUE(UpdateUntil([&] { return !mEvents.empty(); }));
    ASSERT_EQ(mEvents.front(), VideoEvent::Started) << mTexts.front();
    EXPECT_TRUE(mPlayer->IsLoaded());
    EXPECT_TRUE(mPlayer->IsPlaying());
    EXPECT_FALSE(mPlayer->IsPaused());
    ASSERT_TRUE(UpdateUntil([&] { return mPlayer->DurationMs() > 0 && mPlayer->Frame().Serial > 0; }));
    // The build makes an eight-second video.
    EXPECT_NEAR(static_cast<double>(mPlayer->DurationMs()), 8000.0, 100.0);
    const VideoFrame& frame = mPlayer->Frame();
    EXPECT_EQ(frame.Width, 640);
    EXPECT_EQ(frame.Height, 360);
    ASSERT_EQ(frame.Pixels.size(), 640u * 360u);
    // The notation and its playhead on the dark page: far more than a flat picture.
    EXPECT_GT(DistinctColours(frame), 20u);
    for (uint32_t p : {frame.Pixels.front(), frame.Pixels.back()}) EXPECT_EQ(p >> 24, 0xffu) << "pictures are opaque";
}

TEST_F(MpvPlayerTest, PausedTheClockStandsAndASeekLandsNearItsTarget)
{
    mPlayer->Open(VideoUrl(), true);
    ASSERT_TRUE(UpdateUntil([&] { return mPlayer->IsLoaded() && mPlayer->CurrentMs() > 300; }));
    mPlayer->Pause();
    EXPECT_TRUE(mPlayer->IsPaused());
    UpdateFor(0.3);
    const int64_t pausedAt = mPlayer->CurrentMs();
    UpdateFor(0.5);
    EXPECT_EQ(mPlayer->CurrentMs(), pausedAt) << "a paused video does not move";

    // The player decodes on the machine's clock: a loaded machine lands and moves on late, not never.
    const int64_t half = mPlayer->DurationMs() / 2;
    mPlayer->Seek(half);
    EXPECT_TRUE(UpdateUntil([&] { return std::abs(mPlayer->CurrentMs() - half) <= 1000; }))
        << "the seek landed at " << mPlayer->CurrentMs() << " ms, not near " << half;

    mPlayer->Play();
    EXPECT_TRUE(mPlayer->IsPlaying());
    const int64_t before = mPlayer->CurrentMs();
    EXPECT_TRUE(UpdateUntil([&] { return mPlayer->CurrentMs() > before + 200; }, 30)) << "playing again moves on";
}

TEST_F(MpvPlayerTest, AMissingFileIsAnError)
{
    mPlayer->Open(mServer.Url() + "/assets/video/none.mp4", true);
    ASSERT_TRUE(UpdateUntil([&] { return !mEvents.empty(); }));
    EXPECT_EQ(mEvents.front(), VideoEvent::Error);
    EXPECT_FALSE(mTexts.front().empty());
    EXPECT_FALSE(mPlayer->IsLoaded());
    EXPECT_FALSE(mPlayer->IsPlaying());
    // Controls without media do nothing.
    mPlayer->Play();
    mPlayer->Seek(1000);
    // Had the seek been kept for later, the position could read 1000; without media it stays 0.
    EXPECT_EQ(mPlayer->CurrentMs(), 0);
}

TEST(NullVideoPlayer, EveryOpenIsAnErrorOnTheNextUpdate)
{
    NullVideoPlayer player;
    std::vector<VideoEvent> events;
    player.SetEventHandler([&](VideoEvent e, const std::string&) { events.push_back(e); });
    player.Open("http://127.0.0.1:9/v.mp4", true);
    EXPECT_TRUE(events.empty()) << "events come from Update, on the frame loop";
    player.Update();
    // The second update must add nothing: one Open gives one error, not one for each frame.
    player.Update();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], VideoEvent::Error);
    EXPECT_FALSE(player.IsLoaded());
    // A serial of 0 means that no picture has been delivered yet.
    EXPECT_EQ(player.Frame().Serial, 0u);
}

TEST(VideoService, TheNullBackendMakesNullPlayers)
{
    // The settings are shared by the whole process, so they are saved here and installed again at
    // the end for the tests that follow.
    const VideoService::Settings saved = VideoService::Current();
    VideoService::Install({"null", false});
    auto player = VideoService::Create();
    // The check is an EXPECT so that a failure still reaches the line that restores the settings.
    EXPECT_NE(dynamic_cast<NullVideoPlayer*>(player.get()), nullptr);
    VideoService::Install(saved);
}

} // namespace
} // namespace rp::test
