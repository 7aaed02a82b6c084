/*
 * Checks how the manager judges a hit's time offset and how hits and misses change its counts,
 * combo, score and pass rate. The fixture builds a small scene with an event component and a
 * manager, and its listeners append the id of an event to mRaised, so a test can check which
 * events a change raised and in what order. Tests change the manager directly; one loads a second
 * manager from a scene template to show that the windows come from its fields.
 */
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "framework/CommonEvent.h"
#include "framework/EventComponent.h"
#include "framework/GameEntry.h"
#include "framework/UIEventId.h"
#include "game/AlienGameManager.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace rp::test {
namespace {

class AlienGameManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mHost = std::make_unique<HeadlessHost>();
        mEvents = Node::Create("Event")->AddComponent<EventComponent>();
        // The manager raises its events through this slot, not through mEvents:
        // WorksWithoutAnEventService clears it and nothing reaches the listeners.
        GameEntry::Event = mEvents;
        // One listener per id, with the id as its token and captured by value, so mRaised keeps
        // order and repeats across all five kinds of event.
        for (uint16_t id : {UIEventId::UpdatePerfectCount, UIEventId::UpdateGoodCount, UIEventId::UpdateNormalCount,
                            UIEventId::UpdateMissCount, UIEventId::UpdateTotalScore})
            mEvents->CommonEvent->AddEventListener(
                id, CommonEvent::HandlerType(HandlerToken(uintptr_t(id)),
                                             [this, id](const EventUserData&) { mRaised.push_back(id); }));
        mManager = Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
    }

    // Ends the scene while mRaised still exists. Left to member destruction, mRaised would go
    // before mHost, although the listeners hold this fixture's pointer.
    void TearDown() override { mHost.reset(); }

    // First, so it goes last: the scene's components forget themselves in this context.
    TestServices mServices;
    std::unique_ptr<HeadlessHost> mHost;
    EventComponent* mEvents = nullptr;
    AlienGameManager* mManager = nullptr;
    std::vector<uint16_t> mRaised;
};

// Destroying the node must clear the static instance, or later callers would get a dangling
// pointer. mManager itself is not usable after that.
TEST_F(AlienGameManagerTest, InstanceIsTheSceneManager)
{
    EXPECT_EQ(AlienGameManager::Instance(), mManager);
    Node::DestroyImmediate(mManager->GetNode());
    EXPECT_EQ(AlienGameManager::Instance(), nullptr);
}

TEST_F(AlienGameManagerTest, WindowsInSeconds)
{
    EXPECT_FLOAT_EQ(mManager->PerfectTime(), 0.05f);
    EXPECT_FLOAT_EQ(mManager->GoodTime(), 0.1f);
    EXPECT_FLOAT_EQ(mManager->NormalTime(), 0.15f);
    mManager->NormalMs = 200;
    EXPECT_FLOAT_EQ(mManager->NormalTime(), 0.2f);
}

TEST_F(AlienGameManagerTest, JudgementAtTheWindowEdges)
{
    struct Row {
        float delta;
        HitLevel level;
    };
    const Row table[] = {
        {0.0f, HitLevel::Perfect},  {0.049f, HitLevel::Perfect}, {-0.049f, HitLevel::Perfect},
        {0.050f, HitLevel::Good},   {-0.050f, HitLevel::Good},   {0.099f, HitLevel::Good},
        {0.100f, HitLevel::Normal}, {-0.100f, HitLevel::Normal}, {-0.150f, HitLevel::Normal},
        {0.150f, HitLevel::Normal}, {-0.151f, HitLevel::Null},   {0.151f, HitLevel::Null},
        {-1.0f, HitLevel::Null},    {5.0f, HitLevel::Null},
    };
    for (const auto& row : table) EXPECT_EQ(mManager->Judge(row.delta), row.level) << row.delta;
}

TEST_F(AlienGameManagerTest, ComboRules)
{
    mManager->AddHit(HitLevel::Perfect);
    mManager->AddHit(HitLevel::Good);
    mManager->AddHit(HitLevel::Normal);
    // Raising the miss count is what breaks the combo: it stood at 3, falls to 0, and the next hit
    // makes it 1, while the maximum stays 3.
    mManager->SetMissCount(mManager->MissCount() + 1);
    mManager->AddHit(HitLevel::Perfect);
    EXPECT_EQ(mManager->ComboCount(), 1);
    EXPECT_EQ(mManager->MaxComboCount(), 3);
    EXPECT_EQ(mRaised, (std::vector<uint16_t>{UIEventId::UpdatePerfectCount, UIEventId::UpdateGoodCount,
                                              UIEventId::UpdateNormalCount, UIEventId::UpdateMissCount,
                                              UIEventId::UpdatePerfectCount}));
    // A Null level changes nothing and raises nothing. The count of 4 covers the two Perfect, one
    // Good and one Normal hits, not the miss.
    mManager->AddHit(HitLevel::Null);
    EXPECT_EQ(mManager->HitedCount(), 4);
    EXPECT_EQ(mRaised.size(), 5u);
}

// Six hits out of nine notes are 66.67 %, rounded down to 66. The total score is two for each
// note, 9 * 2 = 18, and its event comes first because StartSong raises it before any hit is added.
TEST_F(AlienGameManagerTest, ScoreHitsAndPassRate)
{
    mManager->StartSong(9);
    for (int i = 0; i < 3; ++i) mManager->AddHit(HitLevel::Perfect);
    for (int i = 0; i < 2; ++i) mManager->AddHit(HitLevel::Good);
    mManager->AddHit(HitLevel::Normal);
    EXPECT_FLOAT_EQ(mManager->Score(), 10.0f);
    EXPECT_EQ(mManager->HitedCount(), 6);
    EXPECT_EQ(mManager->PassRate(), 66);
    EXPECT_EQ(mManager->TotalScore(), 18);
    EXPECT_EQ(mManager->TotalNodes(), 9);
    EXPECT_EQ(mRaised.front(), UIEventId::UpdateTotalScore);
}

// Without StartSong the note total is zero, and the rate must come out as 0 instead of dividing by
// it, even once a hit has been counted.
TEST_F(AlienGameManagerTest, PassRateWithoutNotesIsZero)
{
    EXPECT_EQ(mManager->PassRate(), 0);
    mManager->AddHit(HitLevel::Perfect);
    EXPECT_EQ(mManager->PassRate(), 0);
}

TEST_F(AlienGameManagerTest, ResetClearsEverythingSilently)
{
    mManager->StartSong(4);
    mManager->AddHit(HitLevel::Perfect);
    mManager->AddHit(HitLevel::Good);
    // The miss between the hits leaves the combo at 1 and the maximum at 2, so both are non-zero
    // and differ before the reset.
    mManager->SetMissCount(1);
    mManager->AddHit(HitLevel::Normal);
    // Drops the events of the preparation, so anything found afterwards came from the reset.
    mRaised.clear();
    mManager->ResetGameData();
    EXPECT_TRUE(mRaised.empty());
    EXPECT_EQ(mManager->TotalNodes(), 0);
    EXPECT_EQ(mManager->TotalScore(), 0);
    EXPECT_EQ(mManager->PerfectCount() + mManager->GoodCount() + mManager->NormalCount() + mManager->MissCount(), 0);
    EXPECT_EQ(mManager->ComboCount(), 0);
    EXPECT_EQ(mManager->MaxComboCount(), 0);
    EXPECT_EQ(mManager->Score(), 0.0f);
}

TEST_F(AlienGameManagerTest, WorksWithoutAnEventService)
{
    GameEntry::Event = nullptr;
    mManager->AddHit(HitLevel::Perfect);
    EXPECT_EQ(mManager->PerfectCount(), 1);
    EXPECT_TRUE(mRaised.empty());
}

} // namespace
} // namespace rp::test

#include "engine/Template.h"
#include "engine/World.h"
#include "game/GameFeature.h"

namespace rp::test {
namespace {

TEST_F(AlienGameManagerTest, WindowsAreSettingsOfTheScene)
{
    // The component type has to be registered before the template that names it is instantiated.
    RegisterGameComponents(mHost->GetWorld().Registry(), GameEntry::Context());
    auto scene = Template::Load(R"({"name": "Scene_Alien1", "children": [{"name": "Manager",
        "components": [{"type": "AlienGameManager", "fields": {"PerfectMs": 40, "GoodMs": 80, "NormalMs": 120}}]}]})");
    ASSERT_TRUE(scene.has_value()) << scene.error();
    auto root = scene->Instantiate();
    ASSERT_TRUE(root.has_value()) << root.error();
    AlienGameManager* manager = AlienGameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // The manager loaded last takes over the instance from the fixture's one.
    EXPECT_NE(manager, mManager);
    // These offsets separate the loaded windows from the defaults: 0.045 would be Perfect under 50
    // ms and 0.130 Normal under 150 ms. The last one sits on the inclusive outer edge of 120 ms.
    EXPECT_EQ(manager->Judge(0.045f), HitLevel::Good);
    EXPECT_EQ(manager->Judge(0.130f), HitLevel::Null);
    EXPECT_EQ(manager->Judge(-0.120f), HitLevel::Normal);
}

} // namespace
} // namespace rp::test
