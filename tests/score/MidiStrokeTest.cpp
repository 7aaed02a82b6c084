#include "PlayerFixture.h"

#include "device/UsbComponent.h"
#include "device/midi/VirtualMidiInput.h"
#include "device/midi/UsbMidiLibrary.h"
#include "device/BridgeMidiAndroid.h"
#include "platform/Platform.h"

namespace rp::test {
namespace {

// The virtual USB-MIDI input, through the device link and the event channel, into the player.
class MidiStrokeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameEntry::ResetForTests();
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
        Node::Create("UsbComponent", entry)->AddComponent<UsbComponent>()->MidiBackend = "virtual";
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
        GameEntry::ResetForTests();
    }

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
    mSongTime = 0.47;
    VirtualMidiInput::Shared().NoteOn(9, 38, 100);
    mHost->StepFrames(2);
    EXPECT_EQ(mManager->PerfectCount(), 1);
    mSongTime = 1.09;
    VirtualMidiInput::Shared().NoteOn(9, 40, 60);
    mHost->StepFrames(2);
    EXPECT_EQ(mManager->NormalCount(), 0);
    EXPECT_EQ(mManager->GoodCount(), 1);
    EXPECT_TRUE(mPlayer->WillHits().empty());
}

} // namespace
} // namespace rp::test
