#include "PlayerFixture.h"
#include "../device/JackInstrument.h"
#include "../device/JackServer.h"

#include "device/UsbComponent.h"
#include "device/midi/VirtualMidiInput.h"
#include "device/midi/UsbMidiLibrary.h"
#include "device/BridgeMidiAndroid.h"
#include "platform/Platform.h"
#include "support/TestServices.h"

#include <chrono>
#include <functional>
#include <thread>

namespace rp::test {
namespace {

// The virtual USB-MIDI input, through the device link and the event channel, into the player.
class MidiStrokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::Install({});
        VirtualMidiInput::Shared().Clear();
        mHost = std::make_unique<HeadlessHost>();
        ComponentRegistry& registry = mHost->GetWorld().Registry();
        RegisterScoreComponents(registry);
        RegisterUIComponents(registry);
        GameEntry::BindProperty(GameEntry::UsbComponent);
        GameEntry::BindProperty(GameEntry::Event);
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        Node::Create("Event", entry)->AddComponent<EventComponent>();
        Node::Create("UsbComponent", entry)->AddComponent<UsbComponent>()->MidiBackend = Backend();
        mHost->StepFrames(2);

        mManager = Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
        mPlayer = Node::Create("NotationPlayer")->AddComponent<NotationPlayer>();
        auto templates = NoteTemplates::LoadFolder(NoteTemplateFolder());
        ASSERT_TRUE(templates.has_value()) << templates.error();
        mPlayer->templates = *templates;
        mPlayer->SongTime = [this] { return mSongTime; };
    }

    void TearDown() override
    {
        mHost->GetWorld().Shutdown();
        mHost.reset();
        UsbMidiLibrary::Uninstall(BridgeMidiAndroid::PluginName);
        VirtualMidiInput::Shared().Clear();
    }

    virtual const char* Backend() const { return "virtual"; }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    AlienGameManager* mManager = nullptr;
    NotationPlayer* mPlayer = nullptr;
    double mSongTime = 0;
};

TEST_F(MidiStrokeTest, NoteOnIsJudgedAgainstTheNextNote)
{
    auto data = Json2Notation::JsonToData(R"({"BPM": 120, "TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [{"Pitch": 0, "Duration": 480, "Time": 0}, {"Pitch": 38, "Duration": 480, "Time": 0.5},
                  {"Pitch": 38, "Duration": 480, "Time": 1.0}]})");
    mPlayer->CreateNotation(data);
    mPlayer->Play();
    // 0.47 is 30 ms before the note at 0.5 and counts as perfect; 1.09 below is 90 ms after the
    // note at 1.0 and counts as good.
    mSongTime = 0.47;
    VirtualMidiInput::Shared().NoteOn(9, 38, 100);
    mHost->StepFrames(2);
    EXPECT_EQ(mManager->PerfectCount(), 1);
    mSongTime = 1.09;
    // Pitch 40 is judged against a note of pitch 38, so in this case timing decides and the drum
    // does not have to match.
    VirtualMidiInput::Shared().NoteOn(9, 40, 60);
    mHost->StepFrames(2);
    EXPECT_EQ(mManager->NormalCount(), 0);
    EXPECT_EQ(mManager->GoodCount(), 1);
    // Both strokes have used up their notes, and the leading rest is not waiting for a hit either.
    EXPECT_TRUE(mPlayer->WillHits().empty());
}

// A drum kit on a JACK server (the dummy driver): its note-on reaches the player through RtMidi
// and is judged at the time it arrived.
class JackStrokeTest : public MidiStrokeTest {
protected:
    void SetUp() override
    {
        // The server has to be up before the base SetUp steps its first frames with the "jack"
        // backend. TearDown goes the other way round.
        mJack = std::make_unique<JackServer>();
        ASSERT_TRUE(mJack->Up()) << "jackd did not come up";
        MidiStrokeTest::SetUp();
    }
    void TearDown() override
    {
        MidiStrokeTest::TearDown();
        mJack.reset();
    }
    const char* Backend() const override { return "jack"; }

    bool FramesUntil(const std::function<bool()>& done)
    {
        // The 5 ms sleeps give other threads real time to deliver, for at least ten seconds in
        // total before giving up.
        for (int i = 0; i < 2000 && !done(); ++i) {
            mHost->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The condition runs once more after the loop, so one with side effects must do nothing
        // further once it holds.
        return done();
    }

    std::unique_ptr<JackServer> mJack;
};

TEST_F(JackStrokeTest, AKitStrokeThroughJackIsJudged)
{
    auto data = Json2Notation::JsonToData(R"({"BPM": 120, "TimeSignature": {"Numerator": 4, "Denominator": 4},
        "Notes": [{"Pitch": 0, "Duration": 480, "Time": 0}, {"Pitch": 38, "Duration": 480, "Time": 0.5},
                  {"Pitch": 0, "Duration": 1920, "Time": 1.0}, {"Pitch": 38, "Duration": 480, "Time": 3.0}]})");
    mPlayer->CreateNotation(data);
    mPlayer->Play();
    mSongTime = 0.5;
    auto kit = std::make_unique<JackInstrument>("drumkit", "out");
    ASSERT_TRUE(kit->Up());
    // JACK connects the ports on its own thread; strike until a stroke is judged. Later strokes
    // meet the far note and are ignored.
    const std::vector<unsigned char> hit{0x99, 38, 112};
    ASSERT_TRUE(FramesUntil([&] {
        if (mManager->PerfectCount() == 0) kit->Send(hit);
        return mManager->PerfectCount() == 1;
    })) << "good "
        << mManager->GoodCount() << " normal " << mManager->NormalCount() << " miss " << mManager->MissCount()
        << " last " << mPlayer->LastStrokeTime() << " queued " << mPlayer->QueuedStrokes();
    EXPECT_EQ(mPlayer->WillHits().size(), 1u);
    // The stroke's time came with it, a few real milliseconds before the frame that judged it.
    EXPECT_NEAR(mPlayer->LastStrokeTime(), 0.5f, 0.05f);
}

} // namespace
} // namespace rp::test
