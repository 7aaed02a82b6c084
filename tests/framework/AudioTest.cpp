/*
 * Plays music and sound effects through AudioComponent and checks clips, volumes and player lists
 * against a clock that the tests step by hand. Requests go from the component to its manager,
 * which holds one music player with fades and a list of effect players. Sounds come from WAV files
 * in a scratch folder, from clips made in memory or from callbacks set by a test. The virtual
 * audio service is global: the fixture installs it before building the scene and removes it after
 * the framework is torn down. A test must step frames before it looks at anything that loads or
 * fades.
 */
#include "FrameworkFixture.h"
#include "TestFiles.h"

#include "engine/Template.h"
#include "engine/Time.h"
#include "framework/AudioComponent.h"
#include "framework/FrameworkComponents.h"
#include "framework/ResourceComponent.h"
#include "platform/audio/VirtualAudioService.h"

namespace rp::test {
namespace {

// Builds a small GameEntry scene with audio, pool and resource components for each test. The
// helpers below reach through the manager to the objects under test.
class AudioTest : public FrameworkTest {
protected:
    std::filesystem::path DataDir() override
    {
        // The lengths matter to the tests: 0.1 s and 0.3 s are over quickly, while long1 to long9
        // last 5.1 to 5.9 s, so that they overlap and the lower numbers end sooner. noise.wav
        // holds plain text and cannot be decoded.
        mData.Write("Sounds/click.wav", MakeWav(0.1, 8000, 1));
        mData.Write("Sounds/close.wav", MakeWav(0.3, 8000, 1));
        for (int i = 1; i <= 9; ++i)
            mData.Write("Sounds/long" + std::to_string(i) + ".wav", MakeWav(5 + i * 0.1, 8000, 1));
        mData.Write("Music/bg.wav", MakeWav(60, 8000, 1));
        mData.Write("Sounds/noise.wav", std::string("not a sound"));
        return mData.Path();
    }

    void SetUp() override
    {
        FrameworkTest::SetUp();
        auto service = std::make_unique<VirtualAudioService>();
        // Taken before the move, which leaves the unique_ptr empty. AudioService owns the object
        // from then on, so this pointer is good until TearDown.
        mService = service.get();
        AudioService::Install(std::move(service));
        BindFrameworkProperties();
        // The types must be registered before the template is instantiated, since the JSON names
        // its components by type.
        RegisterFrameworkComponents(Host().GetWorld().Registry());
        auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}],
            "children": [
              {"name": "Audio", "components": [{"type": "AudioComponent"}]},
              {"name": "Pool", "components": [{"type": "PoolComponent"}]},
              {"name": "Resource", "components": [{"type": "ResourceComponent", "fields": {
                "AudioEfPath": "Sounds/", "AudioBgPath": "Music/"}}]}]})");
        ASSERT_TRUE(scene) << scene.error();
        auto root = scene->Instantiate();
        ASSERT_TRUE(root) << root.error();
        // One step runs before the global is read. If it is still null, the assert fails in SetUp
        // and the test body does not run.
        Host().Step(0.02f);
        mAudio = GameEntry::Audio;
        ASSERT_NE(mAudio, nullptr);
    }

    void TearDown() override
    {
        // The framework goes first, while the service is still installed. Clearing the service
        // afterwards keeps it from reaching the next test.
        FrameworkTest::TearDown();
        AudioService::Install(nullptr);
    }

    // Dereferences the player without a check, so it must not be called once the music player is
    // destroyed.
    AudioBackGround& Bg() { return *mAudio->Manager().BackGround(); }
    IAudioSource& BgSource() { return *Bg().Source(); }
    const std::vector<std::unique_ptr<AudioInfo>>& Players() { return mAudio->Manager().Effect()->Players(); }

    ScratchFolder mData;
    VirtualAudioService* mService = nullptr;
    AudioComponent* mAudio = nullptr;
};

TEST_F(AudioTest, ThePlayersAreChildObjectsNamedAfterTheirClasses)
{
    Node* node = mAudio->GetNode();
    ASSERT_NE(node->Find("AudioBackGround"), nullptr);
    ASSERT_NE(node->Find("AudioEffect"), nullptr);
    EXPECT_NE(node->Find("AudioBackGround")->GetComponent<AudioBackGround>(), nullptr);
    EXPECT_NE(node->Find("AudioEffect")->GetComponent<AudioEffect>(), nullptr);
    // Checked before anything is played: the output is silent, flat and not looping.
    EXPECT_EQ(BgSource().Volume(), 0.f) << "the music output starts silent";
    EXPECT_FALSE(BgSource().Loop());
    EXPECT_EQ(BgSource().SpatialBlend(), 0.f);
    EXPECT_FALSE(mAudio->IsBgPlaying());
}

TEST_F(AudioTest, TheFirstTrackFadesInWithoutAFadeOut)
{
    auto clip = mService->MakeClip("song", 60);
    mAudio->PlayBGM(clip, 0.8f);
    EXPECT_TRUE(mAudio->IsBgPlaying()) << "no previous clip: it starts at once";
    EXPECT_EQ(BgSource().Clip(), clip);
    // No frame has run yet, so the clip is already playing but the fade is still at zero.
    EXPECT_EQ(BgSource().Volume(), 0.f);
    struct Sample {
        float At;
        float Volume;
    };
    // Frames of 0.1 s: the volume follows t / 1 s and is exact once t passes 1.
    const std::vector<Sample> samples = {{0.1f, 0.08f}, {0.5f, 0.4f}, {0.9f, 0.72f}, {1.1f, 0.8f}, {2.0f, 0.8f}};
    float elapsed = 0;
    for (const auto& s : samples) {
        // The sample times are absolute, so just the difference is run: from 0.1 to 0.5 that is
        // four frames, and the volume reaches 0.8 x 0.5 = 0.4.
        Host().RunFor(s.At - elapsed, 0.1f);
        elapsed = s.At;
        EXPECT_NEAR(BgSource().Volume(), s.Volume, 1e-4) << "at " << s.At;
    }
    // An exact comparison, unlike the ones in the loop: a finished fade must end on the requested
    // volume without rounding error.
    EXPECT_EQ(BgSource().Volume(), 0.8f);
    EXPECT_EQ(Bg().AudioName(), "AudioBackGround") << "a clip in memory takes the player's own name";
}

TEST_F(AudioTest, TheSameClipAlreadyPlayingIsNeitherFadedNorRestarted)
{
    auto clip = mService->MakeClip("song", 60);
    mAudio->PlayBGM(clip, 1.f);
    // Three seconds are well past the one-second fade-in, so the volume stands at exactly 1 before
    // the second request.
    Host().RunFor(3.f, 0.1f);
    const float position = mAudio->BgTime();
    mAudio->PlayBGM(clip, 0.5f);
    EXPECT_EQ(Bg().PrevVolume(), 1.f) << "the request is still recorded";
    EXPECT_EQ(Bg().CurrVolume(), 0.5f);
    // Long enough for a fade towards 0.5 to show in the volume, and for the position to move on.
    Host().RunFor(0.5f, 0.1f);
    EXPECT_EQ(BgSource().Volume(), 1.f) << "no fade";
    EXPECT_GT(mAudio->BgTime(), position) << "no restart";
}

TEST_F(AudioTest, ANewTrackFadesTheOldOneOutThenTheNewOneIn)
{
    auto first = mService->MakeClip("first", 60);
    auto second = mService->MakeClip("second", 60);
    mAudio->PlayBGM(first, 1.f);
    Host().RunFor(2.f, 0.1f);
    mAudio->PlayBGM(second, 0.6f);
    // Half of the one-second fade-out: the volume has gone from 1 to 0.5 and the clip is not
    // swapped yet.
    Host().RunFor(0.5f, 0.1f);
    EXPECT_EQ(BgSource().Clip(), first) << "the old track plays on while it fades";
    EXPECT_NEAR(BgSource().Volume(), 0.5f, 1e-4);
    // About 1.15 s after the request. The fade-out took one second, so the new track has played
    // for about 0.15 s and its volume is near 0.6 x 0.15 = 0.09. The checks leave room for one
    // frame more or less.
    Host().RunFor(0.65f, 0.1f);
    EXPECT_EQ(BgSource().Clip(), second);
    EXPECT_TRUE(mAudio->IsBgPlaying());
    EXPECT_LT(mAudio->BgTime(), 0.2f) << "the new track starts from its beginning";
    EXPECT_LT(BgSource().Volume(), 0.1f);
    // Longer than what is left of the fade-in, so the volume must be exactly the target.
    Host().RunFor(1.2f, 0.1f);
    EXPECT_EQ(BgSource().Volume(), 0.6f);
}

TEST_F(AudioTest, TimeAndProgressFollowTheClock)
{
    mAudio->PlayBGM(mService->MakeClip("song", 60), 1.f);
    Host().RunFor(30.f, 0.02f);
    EXPECT_NEAR(mAudio->BgTime(), 30.f, 0.03f);
    // Progress is a percentage: 30 s of 60 is 50. The tolerance matches the one above, as 0.03 s
    // of 60 is 0.05 percent.
    EXPECT_NEAR(mAudio->BgProgress(), 50.f, 0.05f);
    // Brings the total to 61 s, past the end of the clip.
    Host().RunFor(31.f, 0.5f);
    EXPECT_FALSE(mAudio->IsBgPlaying()) << "a clip that does not loop ends";
}

TEST_F(AudioTest, MuteSilencesTheMusicAtOnce)
{
    mAudio->PlayBGM(mService->MakeClip("song", 60), 1.f);
    // Lets the fade-in finish, so the gain to return to after the mute is exactly 1.
    Host().RunFor(1.5f, 0.1f);
    mAudio->SetBgMute(true);
    // No frame is stepped after the mute, so it has to act inside the call and not through a fade.
    EXPECT_EQ(BgSource().EffectiveGain(), 0.f);
    EXPECT_TRUE(mAudio->IsBgPlaying()) << "muted music keeps its clock";
    mAudio->SetBgMute(false);
    EXPECT_EQ(BgSource().EffectiveGain(), 1.f);
}

TEST_F(AudioTest, PauseFreezesThePositionAndComplainsWithoutAClip)
{
    Log::Capture capture;
    mAudio->PauseBGM();
    // Nothing has been played, so the message carries the player's own name in place of a clip's.
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源 AudioBackGround 不存在"));

    mAudio->PlayBGM(mService->MakeClip("song", 60), 1.f);
    Host().RunFor(2.f, 0.1f);
    mAudio->PauseBGM();
    const float at = mAudio->BgTime();
    EXPECT_FALSE(mAudio->IsBgPlaying());
    Host().RunFor(2.f, 0.1f);
    // Exact equality: the clock ran for two more seconds, and the paused position must not move at
    // all.
    EXPECT_EQ(mAudio->BgTime(), at);
}

TEST_F(AudioTest, StopFadesToSilenceAndForgetsTheTrack)
{
    mAudio->PlayBGM(mService->MakeClip("song", 60), 1.f);
    Host().RunFor(2.f, 0.1f);
    mAudio->StopBGM();
    // The record of the track and the progress are cleared inside the call, while the sound itself
    // still takes a second to fade.
    EXPECT_EQ(Bg().PrevAudioClip(), nullptr);
    EXPECT_EQ(mAudio->BgProgress(), 0.f);
    Host().RunFor(0.5f, 0.1f);
    EXPECT_NEAR(BgSource().Volume(), 0.5f, 1e-4);
    Host().RunFor(0.7f, 0.1f);
    EXPECT_EQ(BgSource().Volume(), 0.f);

    // The next track has no fade-out to wait for.
    auto next = mService->MakeClip("next", 10);
    // With the previous clip forgotten, this takes the same path as a first track: the clip is on
    // the output as soon as the call returns.
    mAudio->PlayBGM(next, 1.f);
    EXPECT_EQ(BgSource().Clip(), next);
}

TEST_F(AudioTest, SetNullTakesTheClipOffAndStopsTheMusic)
{
    mAudio->PlayBGM(mService->MakeClip("song", 60), 1.f);
    Host().RunFor(1.f, 0.1f);
    mAudio->SetNull();
    // Unlike StopBGM there is no fade: no frame runs between the call and these checks.
    EXPECT_FALSE(mAudio->IsBgPlaying());
    EXPECT_EQ(BgSource().Clip(), nullptr);
}

TEST_F(AudioTest, LocalMusicIsLoadedFromTheBuiltInAssets)
{
    Log::Capture capture;
    mAudio->PlayLocalBGM("missing", 1.f);
    // A few frames for the load to finish. The name is looked up under the AudioBgPath given in
    // the scene, where there is no such file.
    Host().StepFrames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源 missing 不存在"));
    EXPECT_EQ(Bg().AudioName(), "") << "nothing is recorded before the clip is found";

    mAudio->PlayLocalBGM("bg", 0.7f);
    Host().StepFrames(3);
    EXPECT_TRUE(mAudio->IsBgPlaying());
    EXPECT_EQ(Bg().AudioName(), "bg");
    ASSERT_NE(BgSource().Clip(), nullptr);
    // The 60 s length shows that the clip really came from Music/bg.wav.
    EXPECT_NEAR(BgSource().Clip()->Length(), 60.0, 1e-3);
    EXPECT_EQ(Bg().CurrVolume(), 0.7f);
}

TEST_F(AudioTest, DownloadedMusicGoesThroughTheClipSource)
{
    Log::Capture capture;
    AssetEntity entity{"song.mp3", "audio/song.mp3", AssetCategory::AUDIO};
    // No clip source has been set at this point, and the failure is logged before the call
    // returns.
    mAudio->PlayBGM(entity, 1.f);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源不存在 name=song.mp3 path=audio/song.mp3"))
        << "without a download cache the fetch fails";

    std::vector<std::string> asked;
    std::shared_ptr<AudioClip> delivered = mService->MakeClip("song", 30);
    // The first callback serves asset entities and the second plain names; both note what was
    // asked. They call done before returning, so the checks need no frames in between.
    mAudio->Manager().SetClipSource(AudioClipSource{[&](const AssetEntity& e, AudioClipDone done) {
                                                        asked.push_back("asset:" + e.Path);
                                                        done(e.Name == "song.mp3" ? delivered : nullptr);
                                                    },
                                                    [&](const std::string& name, AudioClipDone done) {
                                                        asked.push_back("sound:" + name);
                                                        done(nullptr);
                                                    }});
    mAudio->PlayBGM(entity, 0.9f);
    EXPECT_EQ(BgSource().Clip(), delivered);
    EXPECT_EQ(Bg().AudioName(), "song.mp3");

    // Drops the earlier errors, so that the checks below can be met just by the new requests.
    capture.Clear();
    mAudio->PlayBGM(AssetEntity{"gone.mp3", "audio/gone.mp3", AssetCategory::AUDIO}, 1.f);
    // A number is passed on as a name: 12 is asked for as "12".
    mAudio->PlayBGM(12, 1.f);
    mAudio->PlayBGM("bell", 1.f);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"asset:audio/song.mp3", "asset:audio/gone.mp3", "sound:12", "sound:bell"}));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源不存在 name=gone.mp3 path=audio/gone.mp3"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源不存在 name=12"));
    EXPECT_EQ(BgSource().Clip(), delivered) << "failed fetches start nothing";
}

TEST_F(AudioTest, NineLongEffectsKeepAtMostEightPlayers)
{
    for (int i = 1; i <= 9; ++i) {
        mAudio->PlayEFM("long" + std::to_string(i));
        // Gives each sound time to load and start before the next, so the end times rise in order
        // from long1 to long9.
        Host().StepFrames(2);
    }
    ASSERT_EQ(Players().size(), 8u);
    std::vector<std::string> names;
    for (const auto& p : Players()) names.push_back(p->AudioName);
    // When long9 needs a player, all eight are still busy. long1 started first and is the
    // shortest, so it is the one removed, and the new player goes to the end of the list.
    EXPECT_EQ(names, (std::vector<std::string>{"long2", "long3", "long4", "long5", "long6", "long7", "long8", "long9"}))
        << "the player that ends soonest made room";
    // The removed player's node has gone as well, not just its list entry.
    EXPECT_EQ(mAudio->GetNode()->Find("AudioEffect")->ChildCount(), 8);
}

TEST_F(AudioTest, TheThirdOfThreeSameEffectsCutsOffTheEarlierOne)
{
    for (int i = 0; i < 3; ++i) {
        // The requests are 0.04 s apart and the sound lasts 0.3 s, so both earlier copies are
        // still playing when the third arrives.
        mAudio->PlayEFM("close");
        Host().Step(0.02f);
        Host().Step(0.02f);
    }
    ASSERT_EQ(Players().size(), 2u);
    // The third sound started last, so a later end time on the first player shows that it was
    // restarted there.
    EXPECT_GT(Players()[0]->PlayEndTime, Players()[1]->PlayEndTime) << "the first player took the third sound";
    EXPECT_TRUE(Players()[0]->CurrAudioSource->IsPlaying());
}

TEST_F(AudioTest, AFinishedPlayerIsReusedForAnySoundAndRenamed)
{
    mAudio->PlayEFM("click");
    Host().StepFrames(3);
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_EQ(Players()[0]->Go->Name, "Audio_click");
    // Half a second is more than the 0.1 s click, so its player is free when the next sound comes.
    Host().RunFor(0.5f);
    mAudio->PlayEFM("close");
    Host().StepFrames(3);
    ASSERT_EQ(Players().size(), 1u);
    EXPECT_EQ(Players()[0]->AudioName, "close");
    EXPECT_EQ(Players()[0]->Go->Name, "Audio_close");
    // The sound started a little before the time is read here, after three frames. Taking two
    // frames of 0.02 s off the 0.3 s length allows for that, within 0.05 s.
    EXPECT_NEAR(Players()[0]->PlayEndTime, Time::time() + 0.3f - 0.02f * 2, 0.05f);
}

TEST_F(AudioTest, EffectPlayersArePannedRightAndRollOffWithDistance)
{
    mAudio->PlayEFM("close", Vector3(0, 100, 0), true, 1.f);
    mAudio->PlayEFM("click", Vector3(0, 100, 0), false, 0.5f);
    Host().StepFrames(3);
    ASSERT_EQ(Players().size(), 2u);
    IAudioSource& positional = *Players()[0]->CurrAudioSource;
    IAudioSource& flat = *Players()[1]->CurrAudioSource;
    EXPECT_TRUE(Players()[0]->Is3D);
    EXPECT_EQ(positional.SpatialBlend(), 1.f);
    // 1 - 70/170 is about 0.588, so distance has lowered the full volume that was asked for. The
    // flat sound has the same position, but its gain stays at the requested 0.5.
    EXPECT_NEAR(positional.EffectiveGain(), 1.f - 70.f / 170.f, 1e-4);
    EXPECT_EQ(flat.SpatialBlend(), 0.f);
    EXPECT_EQ(flat.EffectiveGain(), 0.5f);
    EXPECT_EQ(flat.StereoPan(), 1.f);
    EXPECT_FALSE(flat.Loop());
}

TEST_F(AudioTest, EffectMuteSilencesPlayersAndSuppressesNewSounds)
{
    mAudio->PlayEFM("long1");
    Host().StepFrames(3);
    ASSERT_EQ(Players().size(), 1u);
    mAudio->SetEfMute(true);
    // The mute reaches a player that is already running, not just later ones.
    EXPECT_TRUE(Players()[0]->CurrAudioSource->Mute());
    mAudio->PlayEFM("long2");
    // The same wait that brought up the first player, so a request that was merely delayed would
    // show here.
    Host().StepFrames(3);
    EXPECT_EQ(Players().size(), 1u) << "nothing is loaded or played while muted";
    mAudio->SetEfMute(false);
    EXPECT_FALSE(Players()[0]->CurrAudioSource->Mute());
}

TEST_F(AudioTest, EffectsByIdComeFromTheSoundTable)
{
    Log::Capture capture;
    mAudio->PlayEFM(1001);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "1001")) << "no table: logged";
    // An entry gives the sound's name, whether it is positional, and its volume. An id without an
    // entry returns nullopt, which ends in the error checked below.
    mAudio->Manager().SetSoundLookup([](int32_t id) -> std::optional<SoundEntry> {
        if (id == 1001) return SoundEntry{"click", false, 0.4f};
        if (id == 1002) return SoundEntry{"close", true, 1.f};
        return std::nullopt;
    });
    mAudio->PlayEFM(1001);
    mAudio->PlayEFM(1002);
    Host().StepFrames(3);
    ASSERT_EQ(Players().size(), 2u);
    // The players stand in the order of the requests, and name, volume and 3D flag all come from
    // the table.
    EXPECT_EQ(Players()[0]->AudioName, "click");
    EXPECT_EQ(Players()[0]->CurrAudioSource->Volume(), 0.4f);
    EXPECT_FALSE(Players()[0]->Is3D);
    EXPECT_TRUE(Players()[1]->Is3D);
    capture.Clear();
    mAudio->PlayEFM(5);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "id=5"));
}

TEST_F(AudioTest, MissingOrBrokenEffectsAreLoggedAndIgnored)
{
    Log::Capture capture;
    mAudio->PlayEFM("nothere");
    // This file exists but cannot be decoded; it gives the same message as a missing one and
    // leaves no player behind.
    mAudio->PlayEFM("noise");
    Host().StepFrames(3);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源不存在 name=nothere"));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "声音资源不存在 name=noise"));
    EXPECT_TRUE(Players().empty());
}

TEST_F(AudioTest, StopAllAudioDestroysEveryPlayer)
{
    mAudio->PlayEFM("long1");
    mAudio->PlayEFM("long2");
    Host().StepFrames(3);
    ASSERT_EQ(Players().size(), 2u);
    // Both sounds still have about five seconds to run, so they cannot have ended by themselves
    // before the count.
    mAudio->StopAllAudio();
    Host().Step(0.02f);
    EXPECT_TRUE(Players().empty());
    EXPECT_EQ(mAudio->GetNode()->Find("AudioEffect")->ChildCount(), 0);
}

TEST_F(AudioTest, DestroyingTheMusicPlayerStopsItsFades)
{
    mAudio->PlayBGM(mService->MakeClip("song", 60), 1.f);
    // Leaves the one-second fade-in under way, so the player is destroyed with a fade still
    // pending.
    Host().RunFor(0.3f, 0.1f);
    Node::Destroy(mAudio->GetNode()->Find("AudioBackGround"));
    Host().RunFor(2.f, 0.1f); // no fade touches a freed output
    // Asked through the manager, because Bg() would dereference the null pointer.
    EXPECT_EQ(mAudio->Manager().BackGround(), nullptr);
    EXPECT_FALSE(mAudio->IsBgPlaying());
    mAudio->PlayBGM(mService->MakeClip("other", 5), 1.f); // harmless without a player
}

} // namespace
} // namespace rp::test
