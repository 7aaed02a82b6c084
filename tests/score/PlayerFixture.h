/*
 * Builds the scene shared by the notation player tests and feeds it scores as JSON text. A test
 * writes its notes with Notes and passes them to Build, which parses them and hands them to the
 * player; FrameAt then moves the song clock, and Visual and ColorOf read the result. SetUp has to
 * run first, since it fills the pointers these helpers use, and they are not to be used after
 * TearDown destroys the host.
 */
#pragma once
// A headless World with the real note templates, a game manager with the scene's windows and a
// notation player whose song clock the test sets by hand.

#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/tween/IColorTarget.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "game/AlienGameManager.h"
#include "score/BaseNote.h"
#include "score/Json2Notation.h"
#include "score/NotationPlayer.h"
#include "score/ScoreComponents.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rp::test {

inline std::string NoteTemplateFolder()
{
    return std::string(RP_TEST_DATA) + "/../../content/game/notes";
}

class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHost = std::make_unique<HeadlessHost>();
        ComponentRegistry& registry = mHost->GetWorld().Registry();
        RegisterScoreComponents(registry);
        RegisterUIComponents(registry);
        mEvents = Node::Create("Event")->AddComponent<EventComponent>();
        // GameEntry::Event is shared state, so each SetUp points it at its own EventComponent.
        GameEntry::Event = mEvents;
        mManager = Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();

        Node* playerNode = Node::Create("NotationPlayer");
        mBall = Node::Create("Ball", playerNode);
        mPlayer = playerNode->AddComponent<NotationPlayer>();
        auto templates = NoteTemplates::LoadFolder(NoteTemplateFolder());
        // A failed load ends this SetUp, and googletest then skips the test body.
        ASSERT_TRUE(templates.has_value()) << templates.error();
        mPlayer->templates = *templates;
        mPlayer->ballAnimaNode = Ref<Node>(mBall);
        mPlayer->startX = 100.0f;
        // Reads mSongTime at each call, so a later FrameAt takes effect without setting the clock
        // again.
        mPlayer->SongTime = [this] { return mSongTime; };
    }

    void TearDown() override { mHost.reset(); }

    struct N {
        int pitch;
        int duration;
    };
    // Notes laid end to end, their times following the ticks at the tempo (beats of the
    // denominator per minute).
    static std::string Notes(std::initializer_list<N> notes, int bpm = 120, int denominator = 4)
    {
        std::string out = "[";
        int64_t ticks = 0;
        // A quarter is 480 ticks. At 120 bpm over 4 a tick lasts 0.5 / 480 s, so a second quarter
        // starts at 0.5; over 8 the beat is 240 ticks.
        const double secondsPerTick = 60.0 / bpm / (480.0 * 4 / denominator);
        for (const N& n : notes) {
            // Only the opening bracket means no note is written yet, so no comma; an empty list
            // gives "[]".
            if (out.size() > 1) out += ",";
            out += "{\"Pitch\": " + std::to_string(n.pitch) + ", \"Duration\": " + std::to_string(n.duration) +
                   ", \"Time\": " + std::to_string(ticks * secondsPerTick) + "}";
            ticks += n.duration;
        }
        return out + "]";
    }

    // Pass the same bpm and denominator as to Notes, or the note times won't fit the tempo.
    std::shared_ptr<NoteData> Build(const std::string& notesJson, int numerator = 4, int denominator = 4, int bpm = 120,
                                    float offset = 0.0f)
    {
        const std::string text = "{\"BPM\": " + std::to_string(bpm) + ", \"StartOffset\": " + std::to_string(offset) +
                                 ", \"TimeSignature\": {\"Numerator\": " + std::to_string(numerator) +
                                 ", \"Denominator\": " + std::to_string(denominator) + "}, \"Notes\": " + notesJson +
                                 "}";
        auto data = Json2Notation::JsonToData(text);
        // Clearing first lets a test call Build again without the former score's notes staying
        // behind.
        mPlayer->ClearNotation();
        mPlayer->CreateNotation(data);
        return data;
    }

    // One frame at the given song time.
    void FrameAt(double songTime)
    {
        // Set before the step so that this frame already sees the new time. The step is 1/60 s
        // however far the song time jumps.
        mSongTime = songTime;
        mHost->Step(1.0f / 60.0f);
    }

    BaseNote* Visual(size_t i) { return mPlayer->Visuals().at(i).Get(); }
    static Color ColorOf(Node* node)
    {
        // A null node or one without a color target gives Clear, which looks the same as a node
        // really colored that way.
        auto* image = node ? node->GetComponent<IColorTarget>() : nullptr;
        return image ? image->GetColor() : Color::Clear();
    }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    EventComponent* mEvents = nullptr;
    AlienGameManager* mManager = nullptr;
    NotationPlayer* mPlayer = nullptr;
    Node* mBall = nullptr;
    double mSongTime = 0.0;
};

} // namespace rp::test
