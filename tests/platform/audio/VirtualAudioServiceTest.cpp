/*
 * Checks an audio service that works out play positions from a clock function handed to it. The
 * tests keep that clock in a plain variable and set it by hand, so positions can be compared
 * almost exactly and nothing waits. Several tests walk a table in which each row sets the clock,
 * does its action and then compares the state. The rows build on one another, so a row put in or
 * moved changes what the later ones must expect.
 */
#include "AudioFiles.h"

#include "engine/Log.h"
#include "platform/audio/VirtualAudioService.h"

#include <gtest/gtest.h>

namespace rp::test {
namespace {

class VirtualAudioTest : public ::testing::Test {
protected:
    // The clock in seconds, read by the service through the lambda below. It is declared first so
    // that it has its value before the service is built.
    double mNow = 0;
    VirtualAudioService mService{[this] { return mNow; }};
};

TEST_F(VirtualAudioTest, DecodedClipsTakeTheirLengthFromTheFile)
{
    auto clip = mService.Decode("click", Wav(0.25, 8000, 1));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "click");
    // 0.25 s at 8 kHz is exactly 2000 frames, so the length can be held this tightly.
    EXPECT_NEAR(clip->Length(), 0.25, 1e-9);
    // The capture has to exist before the failing Decode, or the logged error would be missed.
    Log::Capture capture;
    std::vector<uint8_t> junk{'x', 'y'};
    EXPECT_EQ(mService.Decode("junk", junk), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "junk"));
}

TEST_F(VirtualAudioTest, ThePositionFollowsTheClock)
{
    auto source = mService.CreateSource();
    source->SetClip(mService.MakeClip("song", 10));
    EXPECT_FALSE(source->IsPlaying());
    mNow = 1;
    source->Play();
    struct Step {
        std::string Do; // "" just moves the clock
        double Now;
        bool Playing;
        double Time;
    };
    // Play came at 1, so 3.5 reads 2.5. The pause at 4 holds 3 until the play at 7, while stop
    // goes back to 0. Played at 9, the 10 s clip ends at 19: 18.9 reads 9.9, and 19.1 finds it
    // stopped at 0. The play at 21 comes while the clip is playing and starts it over.
    const std::vector<Step> steps = {
        {"", 3.5, true, 2.5}, {"pause", 4, false, 3},  {"", 7, false, 3},     {"play", 7, true, 3},
        {"", 8, true, 4},     {"stop", 8.5, false, 0}, {"play", 9, true, 0},  {"", 18.9, true, 9.9},
        {"", 19.1, false, 0}, {"play", 20, true, 0},   {"play", 21, true, 0}, {"", 22, true, 1},
    };
    for (const auto& s : steps) {
        // The clock moves before the action, so a pause at 4 still counts the time up to 4.
        mNow = s.Now;
        if (s.Do == "pause")
            source->Pause();
        else if (s.Do == "play")
            source->Play();
        else if (s.Do == "stop")
            source->Stop();
        EXPECT_EQ(source->IsPlaying(), s.Playing) << s.Do << " at " << s.Now;
        EXPECT_NEAR(source->Time(), s.Time, 1e-9) << s.Do << " at " << s.Now;
    }
}

TEST_F(VirtualAudioTest, ASlowerSpeedStretchesRealTimeAndChangesMakeNoJump)
{
    auto source = mService.CreateSource();
    source->SetClip(mService.MakeClip("song", 10));
    EXPECT_DOUBLE_EQ(source->Speed(), 1.0);
    source->SetSpeed(0.5);
    source->Play(); // at 0
    struct Step {
        std::string Do;
        double Speed;
        double Now;
        bool Playing;
        double Time;
    };
    // Four seconds at 0.5 give 2, and the change to 1.0 keeps that place, so 5 reads 3. The speed
    // set during the pause leaves 3 alone and counts from the play at 9: 3 + 9 * 0.7 = 9.3 at 18.
    const std::vector<Step> steps = {
        {"", 0, 4, true, 2},          {"speed", 1.0, 4, true, 2},  {"", 0, 5, true, 3},
        {"pause", 0, 5, false, 3},    {"speed", 0.7, 9, false, 3}, {"play", 0, 9, true, 3},
        {"", 0, 18, true, 9.3},       {"", 0, 19, false, 0}, // 3 + 10 * 0.7 reaches the end
        {"speed", 0.1, 19, false, 0},
    };
    for (const auto& s : steps) {
        mNow = s.Now;
        if (s.Do == "pause")
            source->Pause();
        else if (s.Do == "play")
            source->Play();
        else if (s.Do == "speed")
            source->SetSpeed(s.Speed);
        EXPECT_EQ(source->IsPlaying(), s.Playing) << s.Do << " at " << s.Now;
        EXPECT_NEAR(source->Time(), s.Time, 1e-9) << s.Do << " at " << s.Now;
    }
    // The last step asked for 0.1 and got the lowest speed allowed.
    EXPECT_DOUBLE_EQ(source->Speed(), 0.25); // clamped
}

TEST_F(VirtualAudioTest, ALoopingClipWrapsAndNeverEnds)
{
    auto source = mService.CreateSource();
    source->SetClip(mService.MakeClip("loop", 2));
    source->SetLoop(true);
    source->Play();
    mNow = 5.5;
    EXPECT_TRUE(source->IsPlaying());
    // 5.5 s into a 2 s loop is two whole rounds and 1.5 s.
    EXPECT_NEAR(source->Time(), 1.5, 1e-9);
}

// An A-B loop on a 10 s clip from 2 to 6 s: the position goes round by itself, seeks, pauses
// and speed changes keep their places, and the clip never ends.
TEST_F(VirtualAudioTest, AnABLoopGoesRoundWithinItsRangeAndNeverEnds)
{
    auto source = mService.CreateSource();
    EXPECT_FALSE(source->SetLoopRange(2, 6)) << "no clip";
    source->SetClip(mService.MakeClip("song", 10));
    source->Play();
    // At clock 0 the position is 2, so until the first wrap it reads the clock plus 2.
    EXPECT_TRUE(source->Seek(2.0));
    ASSERT_TRUE(source->SetLoopRange(2, 6));
    struct Step {
        std::string Do;
        double Arg;
        double Now;
        double Time;
    };
    // The range is 4 s long, so clock 40 is a whole number of rounds and reads 2 again. At 52 the
    // position has reached 5 at full speed, and only the time after that counts half. From the
    // seek to 5.5 at 54, two seconds at half speed give 6.5, which wraps to 2.5. Once cleared, 14
    // more seconds give 2.5 + 7 = 9.5.
    const std::vector<Step> steps = {
        {"", 0, 3.999, 5.999},    {"", 0, 4.0, 2.0},         {"", 0, 4.25, 2.25},     // round at 6 s
        {"", 0, 40.0, 2.0},       {"pause", 0, 41.0, 3.0},   {"", 0, 50.0, 3.0},      // nine times round
        {"play", 0, 50.0, 3.0},   {"speed", 0.5, 52.0, 5.0}, {"", 0, 54.0, 2.0},      // 5 + 2 * 0.5
        {"seek", 5.5, 54.0, 5.5}, {"", 0, 56.0, 2.5},        {"clear", 0, 56.0, 2.5}, // on from where it stood
        {"", 0, 70.0, 9.5},
    };
    for (const auto& s : steps) {
        mNow = s.Now;
        if (s.Do == "pause")
            source->Pause();
        else if (s.Do == "play")
            source->Play();
        else if (s.Do == "speed")
            source->SetSpeed(s.Arg);
        else if (s.Do == "seek")
            source->Seek(s.Arg);
        else if (s.Do == "clear")
            source->SetLoopRange(0, 0);
        EXPECT_NEAR(source->Time(), s.Time, 1e-9) << s.Do << " at " << s.Now;
    }
    EXPECT_TRUE(source->IsPlaying());
    mNow = 72.0; // 9.5 + 1: past the end without the loop
    EXPECT_FALSE(source->IsPlaying());
    source->SetClip(mService.MakeClip("next", 10));
    source->Play();
    mNow = 80.0;
    // Played at 72, it has run 8 s at 0.5.
    EXPECT_NEAR(source->Time(), 4.0, 1e-9) << "a new clip has no loop (and the speed set before)";
}

TEST_F(VirtualAudioTest, ANewClipStopsTheOutputAndForeignClipsAreRefused)
{
    auto source = mService.CreateSource();
    source->SetClip(mService.MakeClip("a", 5));
    source->Play();
    mNow = 1;
    // Setting a clip stops and rewinds the source even in the middle of playing.
    source->SetClip(mService.MakeClip("b", 5));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0);

    VirtualAudioService other([] { return 0.0; });
    Log::Capture capture;
    source->SetClip(other.MakeClip("foreign", 5));
    // The refused clip also drops "b", which was set before it.
    EXPECT_EQ(source->Clip(), nullptr);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "foreign"));
    source->Play(); // without a clip: nothing
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(VirtualAudioTest, GainCombinesMuteVolumeAndDistance)
{
    auto source = mService.CreateSource();
    struct Case {
        float Volume;
        bool Mute;
        float Blend;
        Vector3 Pos;
        float Gain;
    };
    // Between 30 and 200 the gain falls in a straight line: at 115 it is (200 - 115) / 170 = 0.5.
    // The blend mixes flat and distance gain, so the last row is 0.8 * (0.5 * 1 + 0.5 * 0) = 0.4.
    const std::vector<Case> cases = {
        {1, false, 0, {0, 0, 0}, 1},
        {0.5f, false, 0, {0, 500, 0}, 0.5f}, // flat ignores distance
        {1, true, 0, {0, 0, 0}, 0},
        {1, false, 1, {0, 10, 0}, 1}, // inside the minimum
        {1, false, 1, {0, 115, 0}, 0.5f},
        {1, false, 1, {0, 300, 0}, 0}, // beyond the maximum
        {0.8f, false, 0.5f, {0, 200, 0}, 0.4f},
    };
    source->SetDistanceRange(30, 200);
    // One source serves all rows, so each row sets all four values and nothing is left over from
    // the row before.
    for (const auto& c : cases) {
        source->SetVolume(c.Volume);
        source->SetMute(c.Mute);
        source->SetSpatialBlend(c.Blend);
        source->SetPosition(c.Pos);
        EXPECT_NEAR(source->EffectiveGain(), c.Gain, 1e-5) << c.Volume << " " << c.Blend << " " << c.Pos.y;
    }
}

TEST(VirtualAudioLifetimeTest, OutputsAndClipsOutliveTheirService)
{
    double now = 0;
    auto service = std::make_unique<VirtualAudioService>([&] { return now; });
    auto source = service->CreateSource();
    auto clip = service->MakeClip("song", 10);
    service.reset(); // replaced while the players still hold their outputs
    // With the service gone, the source must still know the clip as one of its own and still be
    // able to read the clock.
    source->SetClip(clip);
    source->Play();
    now = 2;
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), 2, 1e-9);
}

} // namespace
} // namespace rp::test
