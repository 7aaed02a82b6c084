/*
 * Runs the USB MIDI component inside a headless game host and checks what it passes on as game
 * events, as a device count and as log lines. Input enters through the shared virtual input or, in
 * the JACK tests, also through a real MIDI port, and comes out when frames are stepped. Build
 * creates the scene and hooks a recorder to the event bus; a test then feeds input, steps frames
 * and reads the recorder. The virtual input is shared by the whole process, so the fixture clears
 * it before and after a test.
 */
#include "JackInstrument.h"
#include "JackServer.h"

#include "device/BridgeMidiAndroid.h"
#include "device/MidiEventHandler.h"
#include "device/MidiManager.h"
#include "device/UsbComponent.h"
#include "device/UsbHardwareInterface.h"
#include "device/midi/UsbMidiLibrary.h"
#include "device/midi/VirtualMidiInput.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "framework/BaseParams.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/GameEventId.h"
#include "platform/Platform.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace rp {
namespace {

// Both handlers skip an event whose data carries no parameters, so such an event leaves the lists
// as they were.
struct MidiEvents {
    std::vector<int32_t> Counts;                  // 3201 payloads
    std::vector<std::tuple<int, int, int>> Notes; // 3202 payloads
    void OnCount(const EventUserData& data)
    {
        if (auto* p = data.Params()) Counts.push_back(p->IntParam1);
    }
    void OnNote(const EventUserData& data)
    {
        if (auto* p = data.Params()) Notes.emplace_back(p->IntParam1, p->IntParam2, p->IntParam3);
    }
};

class UsbComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Platform::Install({});
        VirtualMidiInput::Shared().Clear();
        mHost = std::make_unique<HeadlessHost>();
        GameEntry::BindProperty(GameEntry::UsbComponent);
        GameEntry::BindProperty(GameEntry::Event);
    }

    void TearDown() override
    {
        // A fatal failure in a derived SetUp can skip the base SetUp, yet gtest still runs
        // TearDown, so mHost may be null here.
        if (mHost) mHost->GetWorld().Shutdown();
        mHost.reset();
        UsbMidiLibrary::Uninstall(BridgeMidiAndroid::PluginName);
        VirtualMidiInput::Shared().Clear();
    }

    // The backend name is in place before the first frame runs, and the listeners are added after
    // two frames. An event raised during those two frames is not recorded.
    void Build(const std::string& backend = "virtual")
    {
        Node* entry = Node::Create("GameEntry");
        entry->AddComponent<GameEntry>();
        Node::Create("Event", entry)->AddComponent<EventComponent>();
        mUsb = Node::Create("UsbComponent", entry)->AddComponent<UsbComponent>();
        mUsb->MidiBackend = backend;
        mHost->StepFrames(2);
        GameEntry::Event->CommonEvent->AddEventListener(GameEventId::GameMidiConnectCount, &mEvents,
                                                        &MidiEvents::OnCount);
        GameEntry::Event->CommonEvent->AddEventListener(GameEventId::GameMidiEventNoteOn, &mEvents,
                                                        &MidiEvents::OnNote);
    }

    VirtualMidiInput& Input() { return VirtualMidiInput::Shared(); }

    // First, so it goes last: the scene's components forget themselves in this context.
    test::TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    UsbComponent* mUsb = nullptr;
    MidiEvents mEvents;
};

TEST_F(UsbComponentTest, StartBuildsTheReceiverAndTakesTheCountFromTheLibrary)
{
    // The device is there before the component exists and no attach follows, so the count of 1
    // below has to be read at start.
    Input().Attach("kit already plugged in");
    Build();
    Node* receiver = mHost->GetWorld().Find("usbReceiver");
    ASSERT_NE(receiver, nullptr);
    EXPECT_NE(receiver->GetComponent<MidiManager>(), nullptr);
    EXPECT_NE(receiver->GetComponent<MidiEventHandler>(), nullptr);
    EXPECT_EQ(mUsb->count, 1);
    EXPECT_TRUE(mEvents.Counts.empty()) << "a device present at start raises nothing";
}

TEST_F(UsbComponentTest, AttachAttachDetachSetsTheCountNotATally)
{
    Build();
    Log::Capture log;
    std::vector<int32_t> counts;
    // The calls come from a thread other than the frame loop's, and the join makes sure all three
    // are made before the first check.
    std::thread library([this] {
        Input().Attach("kit A");
        Input().Attach("kit B");
        Input().Detach("kit A");
    });
    library.join();
    EXPECT_TRUE(mEvents.Counts.empty()) << "events wait for the frame loop";
    mHost->StepFrames(1);
    // The payload is a state, not a sum: kit A attached gives 1, kit B attached gives 1 again, and
    // kit A detached gives 0 although kit B is still in.
    EXPECT_EQ(mEvents.Counts, (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(mUsb->count, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Device Attached kit A"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Device Attached kit B"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Device Detached kit A"));
}

TEST_F(UsbComponentTest, NoteOnsAreRaisedAndNoteOffsOnlyLogged)
{
    Build();
    Log::Capture log;
    Input().NoteOn(9, 38, 100);
    Input().NoteOn(0, 36, 0); // velocity 0: a note-off by the MIDI convention, never a stroke
    Input().NoteOff(9, 38);
    mHost->StepFrames(1);
    EXPECT_EQ(mEvents.Notes, (std::vector<std::tuple<int, int, int>>{{9, 38, 100}}));
    auto infos = log.Texts(LogLevel::Info);
    // The note-on with a velocity logs two lines, the message and the raised event, and the two
    // note-offs log one each, hence four.
    ASSERT_GE(infos.size(), 4u);
    // rfind with position 0 can match at the start of the text alone, so this is a prefix test
    // that leaves the timestamp's value open.
    EXPECT_EQ(infos[0].rfind("Channel = 9, NoteOn = 38, velocity = 100, timestamp = ", 0), 0u) << infos[0];
    EXPECT_EQ(infos[1], "channel = 9, note = 38, velocity = 100");
    EXPECT_EQ(infos[2].rfind("Channel = 0, NoteOff = 36, timestamp = ", 0), 0u) << infos[2];
    EXPECT_EQ(infos[3].rfind("Channel = 9, NoteOff = 38, timestamp = ", 0), 0u) << infos[3];
}

TEST_F(UsbComponentTest, ShutDownStopsTheLibrary)
{
    Build();
    // TearDown shuts the same world down once more, so a second Shutdown has to do no harm.
    mHost->GetWorld().Shutdown();
    Input().NoteOn(1, 40, 90);
    EXPECT_EQ(Input().getDeviceCount(), 0);
    // Nothing is queued for a stopped library, so a later start sees none of it.
    Input().ctor(nullptr);
    Input().Poll();
    EXPECT_TRUE(mEvents.Notes.empty());
}

TEST(UsbMidiLibraryMissing, BridgeWithoutTheLibraryLogsOnceAndCountsZero)
{
    UsbMidiLibrary::Uninstall(BridgeMidiAndroid::PluginName);
    Log::Capture log;
    BridgeMidiAndroid bridge(nullptr);
    EXPECT_FALSE(bridge.HasLibrary());
    EXPECT_EQ(bridge.getDeviceCount(), 0);
    bridge.Poll();
    bridge.destroy();
    // Construction and the four calls above share a single error line.
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "不存在"));
}

// RtMidi over a JACK server with the dummy driver: an instrument is another JACK client with a
// MIDI output port.
class JackMidiTest : public UsbComponentTest {
protected:
    void SetUp() override
    {
        // The server starts before the base SetUp and goes after the base TearDown, so the host
        // and its JACK client live entirely within the server's lifetime.
        mJack = std::make_unique<test::JackServer>();
        ASSERT_TRUE(mJack->Up()) << "jackd did not come up";
        UsbComponentTest::SetUp();
    }

    void TearDown() override
    {
        UsbComponentTest::TearDown();
        mJack.reset();
    }

    bool FramesUntil(const std::function<bool()>& done)
    {
        // With 5 ms of sleep a round, 2000 rounds give up after ten seconds at the earliest. The
        // condition is tested before a frame and once more on return, so one with side effects has
        // to bear being run repeatedly.
        for (int i = 0; i < 2000 && !done(); ++i) {
            mHost->StepFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    std::unique_ptr<test::JackServer> mJack;
};

TEST_F(JackMidiTest, InstrumentAttachNoteOnAndDetachThroughJack)
{
    Build("jack");
    EXPECT_EQ(mUsb->count, 0);
    auto kit = std::make_unique<test::JackInstrument>("drumkit", "out");
    ASSERT_TRUE(kit->Up());
    ASSERT_TRUE(FramesUntil([&] { return !mEvents.Counts.empty(); })) << "the kit was not seen";
    EXPECT_EQ(mEvents.Counts, std::vector<int32_t>{1});
    EXPECT_EQ(mUsb->count, 1);

    // JACK connects the ports on its own thread; send until the note arrives.
    const std::vector<unsigned char> hit{0x99, 38, 112};
    // The condition itself sends a hit per frame until one arrives. Several may be under way by
    // then, so the check below looks at the first note and not at how many there are.
    ASSERT_TRUE(FramesUntil([&] {
        if (mEvents.Notes.empty()) kit->Send(hit);
        return !mEvents.Notes.empty();
    }));
    // The status byte 0x99 splits into 9 for note-on and 9 for the channel, so the message reads
    // as channel 9, note 38, velocity 112.
    EXPECT_EQ(mEvents.Notes.front(), std::make_tuple(9, 38, 112));

    kit.reset();
    ASSERT_TRUE(FramesUntil([&] { return mEvents.Counts.size() == 2; }));
    EXPECT_EQ(mEvents.Counts.back(), 0);
    EXPECT_EQ(mUsb->count, 0);

    // The virtual input (keyboard, automation) plays beside the JACK instruments.
    Input().NoteOn(9, 42, 64);
    mHost->StepFrames(1);
    EXPECT_EQ(mEvents.Notes.back(), std::make_tuple(9, 42, 64));
}

// A stepped clock stands still while the machine waits, so a note that waited in real time is
// stamped with the frame that reads it, not with a time before the frames already run.
TEST_F(JackMidiTest, ANoteWaitingInRealTimeIsStampedWithTheSteppedFrameThatReadsIt)
{
    Build("jack");
    auto kit = std::make_unique<test::JackInstrument>("drumkit", "out");
    ASSERT_TRUE(kit->Up());
    // Connected is awaited as well, because the note below is sent once and not repeated.
    ASSERT_TRUE(FramesUntil([&] { return !mEvents.Counts.empty() && kit->Connected(); })) << "the kit was not seen";
    mHost->StepFrames(30);
    Log::Capture log;
    ASSERT_TRUE(kit->Send({0x99, 38, 100}));
    ASSERT_TRUE(kit->WaitCycles(4));
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    // A loaded machine may hand the note to the app's JACK client a few cycles late.
    double frameStart = 0;
    // Up to 400 rounds, 5 ms apart, make about two seconds. frameStart is taken before the step,
    // so when the loop ends it holds the start of the frame that delivered the note.
    for (int i = 0; i < 400 && mEvents.Notes.empty(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frameStart = mHost->GetWorld().GetClock().Now();
        mHost->StepFrames(1);
    }
    ASSERT_EQ(mEvents.Notes.size(), 1u);
    const std::string prefix = "Channel = 9, NoteOn = 38, velocity = 100, timestamp = ";
    const auto infos = log.Texts(LogLevel::Info);
    ASSERT_FALSE(infos.empty());
    ASSERT_EQ(infos[0].rfind(prefix, 0), 0u) << infos[0];
    // The digits after the prefix are microseconds while the clock counts seconds, so a clock at
    // 1.5 gives a bound of 1500000.
    const long long micros = std::stoll(infos[0].substr(prefix.size()));
    EXPECT_GE(micros, std::llround(frameStart * 1e6)) << "stamped before the frame that read it";
    EXPECT_LE(micros, std::llround(mHost->GetWorld().GetClock().Now() * 1e6));
}

} // namespace
} // namespace rp
