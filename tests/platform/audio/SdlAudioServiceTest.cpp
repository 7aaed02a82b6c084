/*
 * Plays generated WAV sounds through the SDL service and checks what a caller sees of a source:
 * whether it plays, where it stands and what it refuses. Each test gets a newly opened service,
 * and nearly all of them decode a clip, set it on a source and start it. Mixing runs on its own
 * thread, so the tests wait for a state with Eventually and compare positions with bounds instead
 * of expecting exact times while a clip plays.
 */
#include "AudioFiles.h"

#include "platform/audio/SdlAudioService.h"
#include "platform/audio/VirtualAudioService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace rp::test {
namespace {

// Runs against SDL's dummy driver (no sound card needed); it only checks behaviour, never timing.
class SdlAudioTest : public ::testing::Test {
protected:
    // The last argument 0 keeps a driver already chosen in the environment. This has to run before
    // Open, as SDL reads the variable when its audio starts.
    static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }
    void SetUp() override
    {
        mService = SdlAudioService::Open();
        // A fatal failure in SetUp keeps the test body from running, so the tests use mService
        // without a check of their own.
        ASSERT_NE(mService, nullptr) << "SDL audio did not open, not even on the dummy driver";
    }
    // Polls until `done` holds; the audio thread runs on its own.
    template<class F>
    static bool Eventually(F done)
    {
        // 500 waits of 10 ms give a condition at least 5 s before it counts as failed.
        for (int i = 0; i < 500; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One more look, for a state reached during the last sleep.
        return done();
    }
    std::unique_ptr<SdlAudioService> mService;
};

TEST_F(SdlAudioTest, DecodesAWholeFileIntoAClipOfItsLength)
{
    EXPECT_EQ(mService->BackendName(), "sdl");
    EXPECT_FALSE(mService->DriverName().empty());
    auto clip = mService->Decode("tone", Wav(0.5, 22050, 1));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_NEAR(clip->Length(), 0.5, 0.01) << "resampled to the device rate, same duration";
    std::vector<uint8_t> junk(64, 7);
    EXPECT_EQ(mService->Decode("junk", junk), nullptr);
}

TEST_F(SdlAudioTest, ThePlayPositionAdvancesAndNeverGoesBackwards)
{
    // Three seconds outlast the polling below; a clip that ended would fall back to 0 and break
    // the check that time never goes back.
    auto clip = mService->Decode("tone", Wav(3.0));
    ASSERT_NE(clip, nullptr);
    auto source = mService->CreateSource();
    source->SetClip(clip);
    EXPECT_EQ(source->Time(), 0.0);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(Eventually([&] { return source->Time() > 0.05; })) << "the mixer consumes the clip";
    double last = 0;
    for (int i = 0; i < 50; ++i) {
        double t = source->Time();
        EXPECT_GE(t, last);
        EXPECT_LE(t, clip->Length());
        last = t;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    // Exact equality holds here because a paused position must stay frozen while the audio thread
    // runs on.
    double paused = source->Time();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(source->Time(), paused);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Not equality: the mixer may already have moved on between Play and this read.
    EXPECT_GE(source->Time(), paused) << "resumes where it was";

    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0);
}

TEST_F(SdlAudioTest, ASlowedClipPlaysToItsEndAndANewSpeedResumesWhereItStood)
{
    auto clip = mService->Decode("tone", Wav(0.4));
    ASSERT_NE(clip, nullptr);
    auto source = mService->CreateSource();
    source->SetClip(clip);
    // Time counts in the clip's own seconds, whatever the speed: at 0.5 this 0.4 s clip takes
    // about 0.8 s to play.
    source->SetSpeed(0.5);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_TRUE(Eventually([&] { return source->Time() > 0.02; })) << "the stretcher feeds the mixer";
    source->Pause();
    const double paused = source->Time();
    EXPECT_LT(paused, clip->Length());
    source->SetSpeed(1.0);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(source->Time(), paused, 0.001) << "no jump at the change";
    double last = 0;
    EXPECT_TRUE(Eventually([&] {
        // Read the time before asking IsPlaying. The other way round, a clip ending in between
        // would give 0 while still counted as playing, and the check against `last` would fail.
        const double t = source->Time();
        if (source->IsPlaying()) {
            EXPECT_GE(t, last);
            last = t;
        }
        return !source->IsPlaying();
    })) << "a stretched clip that does not loop ends";
    EXPECT_EQ(source->Time(), 0.0);
    // `last` holds the latest position seen while playing, so this shows that the clip went on
    // from the pause and did not just stop.
    EXPECT_GT(last, paused);
}

// An A-B loop goes round by itself: the position stays between its ends long after the clip
// would have ended, and a seek or a clear plays on from there.
TEST_F(SdlAudioTest, AnABLoopGoesRoundWithinItsEndsUntilCleared)
{
    auto clip = mService->Decode("tone", Wav(0.4));
    ASSERT_NE(clip, nullptr);
    auto source = mService->CreateSource();
    EXPECT_FALSE(source->Seek(0.1)) << "nothing started";
    source->SetClip(clip);
    source->SetSpeed(0.7);
    source->Play();
    // Seeking first puts the position inside the range, so the bounds below hold from the first
    // poll.
    ASSERT_TRUE(source->Seek(0.1));
    ASSERT_TRUE(source->SetLoopRange(0.1, 0.2));
    bool wentBack = false;
    double last = source->Time();
    const auto start = std::chrono::steady_clock::now();
    // Past the 0.57 s the clip lasts at 70 %, and round at least once (however busy the machine).
    EXPECT_TRUE(Eventually([&] {
        const double t = source->Time();
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_GE(t, 0.1 - 1e-9);
        EXPECT_LE(t, 0.2 + 1e-9);
        // A drop of more than half the 0.1 s range can only be the jump from its end back to its
        // start.
        if (t < last - 0.05) wentBack = true;
        last = t;
        return wentBack && std::chrono::steady_clock::now() - start > std::chrono::milliseconds(800);
    })) << "the loop went round and the clip played on past its length";
    // An empty range clears the loop.
    source->SetLoopRange(0, 0);
    EXPECT_TRUE(Eventually([&] { return !source->IsPlaying(); })) << "cleared, the clip plays to its end";
}

TEST_F(SdlAudioTest, AShortClipEndsAndManyOutputsCanPlayAtOnce)
{
    auto clip = mService->Decode("blip", Wav(0.05));
    ASSERT_NE(clip, nullptr);
    // All the sources share one clip, each with a play position of its own.
    std::vector<std::unique_ptr<IAudioSource>> sources;
    for (int i = 0; i < 20; ++i) { // more than the first allocation of channels
        sources.push_back(mService->CreateSource());
        sources.back()->SetClip(clip);
        sources.back()->SetStereoPan(1);
        sources.back()->SetVolume(0.2f);
        sources.back()->Play();
    }
    for (auto& s : sources) EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(Eventually([&] {
        for (auto& s : sources)
            if (s->IsPlaying()) return false;
        return true;
    })) << "clips that do not loop end";
    EXPECT_EQ(sources[0]->Time(), 0.0);
}

TEST_F(SdlAudioTest, ClipsOfAnotherServiceAreRefused)
{
    // This clock can stand still, since the service only has to make a clip that is not SDL's.
    VirtualAudioService virtualService([] { return 0.0; });
    auto source = mService->CreateSource();
    source->SetClip(virtualService.MakeClip("foreign", 1));
    // A refused clip leaves the source without one, so the Play below has nothing to start.
    EXPECT_EQ(source->Clip(), nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
} // namespace rp::test
