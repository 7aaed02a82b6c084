/*
 * Checks the hub that registers framework components, hands them out by type or property, and
 * calls registered objects once per frame or fixed step. Probe components, updaters and the fake
 * system service all write to the shared Trace, so one vector shows the order of awake,
 * first-frame, update and shutdown steps. Hub properties are filled on the first frame, so most
 * tests bind them, build the nodes and step the host before reading them. Objects on the update
 * lists are held by pointer and have to be removed before they go away.
 */
#include "FrameworkFixture.h"

#include "engine/Template.h"
#include "framework/AudioComponent.h"
#include "framework/FsmComponent.h"
#include "framework/LocalizationComponent.h"
#include "framework/PoolComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponents.h"
#include "framework/IFixedUpdateComponent.h"
#include "framework/IUpdateComponent.h"
#include "framework/TimeComponent.h"
#include "framework/ZeltoBaseComponent.h"
#include "framework/ZeltoOtherComponent.h"

#include <functional>

namespace rp::test {
namespace {

// A service that records its first frame and shutdown, and what it saw of the hub then.
class ProbeComponent : public ZeltoBaseComponent {
public:
    void OnAwake() override
    {
        // The override replaces the base version, so it has to be called here for the component to
        // take part in the hub.
        ZeltoBaseComponent::OnAwake();
        Trace().push_back("awake:" + Tag);
    }
    void OnStart() override
    {
        Trace().push_back("start:" + Tag);
        // Stored instead of checked on the spot, so the test can assert after the frame that the
        // hub was filled before this ran.
        SawEventAtStart = GameEntry::Event != nullptr;
    }
    void ShutDown() override { Trace().push_back("shutdown:" + Tag); }

    // Tests set it on the component returned from creation, so later trace lines tell several
    // probes apart.
    std::string Tag = "probe";
    bool SawEventAtStart = false;
};

// Adds no behaviour; it exists to be a different exact type with ProbeComponent as its base.
class DerivedProbe : public ProbeComponent {};

class PlainActor : public ZeltoOtherComponent {
public:
    void OnBeforeDestroy() override { Trace().push_back("before-destroy"); }
};

struct Updater : IUpdateComponent {
    int32_t InstanceId() const override { return Id; }
    void OnUpdate() override
    {
        ++Calls;
        Trace().push_back("update:" + std::to_string(Id));
        // Runs after the count and the trace entry, so an action sees Calls == 1 on the first pass
        // and may change the update list from within it.
        if (Action) Action();
    }
    int32_t Id = 0;
    int Calls = 0;
    // Optional; it lets a test alter the list in the middle of a pass.
    std::function<void()> Action;
};

// Only counts, because the test that uses it cares about how often it runs, not in what order.
struct FixedUpdater : IFixedUpdateComponent {
    int32_t InstanceId() const override { return 0; }
    void OnUpdate() override { ++Calls; }
    int Calls = 0;
};

// A service that asks for per-frame calls, as the HTTP queue does.
class UpdatingService : public ZeltoBaseComponent, public IUpdateComponent {
public:
    void OnAwake() override
    {
        ZeltoBaseComponent::OnAwake();
        // Hands the hub a pointer to this object, which ShutDown has to take back.
        GameEntry::RegisterUpdateComponent(this);
    }
    void OnUpdate() override { ++Calls; }
    // Without this the frame list would keep a pointer to a destroyed component.
    void ShutDown() override { GameEntry::RemoveUpdateComponent(this); }
    int Calls = 0;
};

using GameEntryTest = FrameworkTest;

TEST_F(GameEntryTest, FirstFrameKeepsAwakeAndFillsPropertiesBeforeAnyOnStart)
{
    BindFrameworkProperties();
    // The probe is created before the entry object: the hub's first-frame step must still come
    // before its OnStart.
    Node* early = Node::Create("Early");
    // Created ahead of the entry object so that plain creation order would start it first; the
    // test shows that the hub's step still wins.
    auto* probe = early->AddComponent<ProbeComponent>();
    Node* entry = MakeEntry();
    auto* events = MakeComponent<EventComponent>(entry, "Event");

    EXPECT_EQ(GameEntry::Event, nullptr) << "properties are filled on the first frame, not at creation";
    Host().Step(0.02f);

    EXPECT_EQ(GameEntry::Event, events);
    EXPECT_TRUE(probe->SawEventAtStart);
    // "keep-awake" comes from the fake system service and marks the hub's first-frame step, which
    // falls between the probe's awake and its start.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"awake:probe", "keep-awake", "start:probe"}));
    EXPECT_EQ(GameEntry::Audio, nullptr) << "a component missing from the scene leaves its property null";
}

TEST_F(GameEntryTest, RegistrationIsByExactTypeAndFirstComeFirstServed)
{
    Node* entry = MakeEntry();
    auto* first = MakeComponent<ProbeComponent>(entry, "A");
    // Same exact type as first, so it is not registered: it appears neither in the lookup nor in
    // the list below.
    auto* second = MakeComponent<ProbeComponent>(entry, "B");
    auto* derived = MakeComponent<DerivedProbe>(entry, "C");

    EXPECT_EQ(GameEntry::GetBaseComponent<ProbeComponent>(), first);
    // derived is found under its own type, although a ProbeComponent was registered before it.
    EXPECT_EQ(GameEntry::GetBaseComponent<DerivedProbe>(), derived);
    EXPECT_EQ(GameEntry::GetBaseComponent(typeid(ProbeComponent)), first);
    EXPECT_EQ(GameEntry::GetBaseComponent<ZeltoBaseComponent>(), nullptr) << "no base-class match";
    // Three components were created but two are listed, in order of creation.
    EXPECT_EQ(GameEntry::BaseComponents(), (std::vector<ZeltoBaseComponent*>{first, derived}));
    (void)second;
}

TEST_F(GameEntryTest, BaseTypeLookupIsNullEvenWhenOnlyADerivedOneExists)
{
    Node* entry = MakeEntry();
    MakeComponent<DerivedProbe>(entry, "C");
    EXPECT_EQ(GameEntry::GetBaseComponent<ProbeComponent>(), nullptr);
}

TEST_F(GameEntryTest, UpdatePassRulesUnderChanges)
{
    MakeEntry();
    Updater a, b, c, late;
    a.Id = 1;
    b.Id = 2;
    c.Id = 3;
    late.Id = 4;
    // b removes itself, a removes c before c's turn, c re-adds nothing, a appends `late` once.
    a.Action = [&] {
        if (a.Calls == 1) {
            GameEntry::RegisterUpdateComponent(&late);
        }
    };
    // Removes the entry that is being called, so c behind it must not be skipped.
    b.Action = [&] { GameEntry::RemoveUpdateComponent(&b); };
    GameEntry::RegisterUpdateComponent(&a);
    GameEntry::RegisterUpdateComponent(&b);
    GameEntry::RegisterUpdateComponent(&c);

    Host().Step(0.02f);
    // The first pass still includes b, which left only during its own call, and reaches late,
    // which was appended while the pass was running.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"keep-awake", "update:1", "update:2", "update:3", "update:4"}));

    Trace().clear();
    Host().Step(0.02f);
    // b is gone, late is there once, and "keep-awake" does not return, as it belongs to the first
    // frame.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"update:1", "update:3", "update:4"}));
}

TEST_F(GameEntryTest, RemovingALaterObjectDuringThePassSkipsIt)
{
    MakeEntry();
    Updater a, b, c;
    a.Id = 1;
    b.Id = 2;
    c.Id = 3;
    // a runs first, so b is gone before its turn. The counts 0 and 1 show that b is skipped and
    // that c does not lose its turn to the shift.
    a.Action = [&] { GameEntry::RemoveUpdateComponent(&b); };
    GameEntry::RegisterUpdateComponent(&a);
    GameEntry::RegisterUpdateComponent(&b);
    GameEntry::RegisterUpdateComponent(&c);
    Host().Step(0.02f);
    EXPECT_EQ(b.Calls, 0);
    EXPECT_EQ(c.Calls, 1);
}

TEST_F(GameEntryTest, RegisteredTwiceRunsTwiceAndNeedsTwoRemovals)
{
    MakeEntry();
    Updater a;
    GameEntry::RegisterUpdateComponent(&a);
    // The list does not filter duplicates, so each registration is a call of its own in every
    // pass.
    GameEntry::RegisterUpdateComponent(&a);
    Host().Step(0.02f);
    EXPECT_EQ(a.Calls, 2);

    GameEntry::RemoveUpdateComponent(&a);
    Host().Step(0.02f);
    // Two calls from the first frame plus one from the entry that remains.
    EXPECT_EQ(a.Calls, 3);

    GameEntry::RemoveUpdateComponent(&a);
    // Nothing is left to call, so the count stays at 3.
    Host().Step(0.02f);
    EXPECT_EQ(a.Calls, 3);
}

TEST_F(GameEntryTest, FixedListRunsOncePerFixedStep)
{
    MakeEntry();
    FixedUpdater f;
    GameEntry::RegisterFixedUpdateComponent(&f);
    Host().Step(0.02f); // Start runs this frame; fixed steps begin from here
    // Measured as a difference, because the first frame may already have run a fixed step.
    int before = f.Calls;
    for (int i = 0; i < 10; ++i) Host().Step(0.02f);
    // Ten frames of 0.02 should give about ten fixed steps. The range 9 to 11 allows for summed
    // frame time landing just before or just after a step boundary.
    EXPECT_GE(f.Calls - before, 9);
    EXPECT_LE(f.Calls - before, 11);
    GameEntry::RemoveFixedUpdateComponent(&f);
    int after = f.Calls;
    // A frame long enough for several fixed steps, so a leftover registration would show in the
    // count.
    Host().Step(0.1f);
    EXPECT_EQ(f.Calls, after);
}

TEST_F(GameEntryTest, DestroyingTheEntryShutsEveryComponentDownInOrder)
{
    Node* entry = MakeEntry();
    // The tag is set before the shutdown, so the trace tells which probe is shut down first.
    MakeComponent<ProbeComponent>(entry, "A")->Tag = "a";
    MakeComponent<DerivedProbe>(entry, "B")->Tag = "b";
    auto* service = MakeComponent<UpdatingService>(entry, "S");
    Host().Step(0.02f);
    EXPECT_EQ(service->Calls, 1);

    // Drops the awake and start lines, leaving only what the destruction causes.
    Trace().clear();
    Node::Destroy(entry);
    Host().Step(0.02f);
    // Shutdown follows the order of creation. The updating service takes part as well but writes
    // no trace; the list count below stands for it.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"shutdown:a", "shutdown:b"}));
    EXPECT_EQ(GameEntry::UpdateComponentCount(), 0u) << "services leave the frame list in ShutDown";
}

TEST_F(GameEntryTest, ADestroyedComponentIsNeitherCalledNorServed)
{
    BindFrameworkProperties();
    Node* entry = MakeEntry();
    auto* time = MakeComponent<TimeComponent>(entry, "Time");
    auto* service = MakeComponent<UpdatingService>(entry, "S");
    Host().Step(0.02f);
    ASSERT_EQ(GameEntry::Time, time);

    // Only the service nodes go; the entry object stays and keeps running its passes, so it has to
    // notice the loss.
    Node::Destroy(time->GetNode());
    Node::Destroy(service->GetNode());
    Host().Step(0.02f);
    EXPECT_EQ(GameEntry::Time, nullptr);
    EXPECT_EQ(GameEntry::GetBaseComponent<TimeComponent>(), nullptr);
    EXPECT_EQ(GameEntry::UpdateComponentCount(), 0u);
    // TimeComponent had put itself on the fixed list, so this shows that its entry went with it.
    EXPECT_EQ(GameEntry::FixedUpdateComponentCount(), 0u);
    Host().Step(0.1f); // nothing dangling is called
}

// Reads the event service while it is being destroyed, as a player unsubscribing does.
class LateReader : public ZeltoOtherComponent {
public:
    // Reads the hub during its own teardown, when the event service may already be gone.
    void OnBeforeDestroy() override { Trace().push_back(GameEntry::Event ? "saw-events" : "saw-null"); }
};

TEST_F(GameEntryTest, APropertyReadsNullOnceItsComponentIsGoneHoweverItWasSet)
{
    // Set directly, as tests and tools do, with no binder to clear it; and destroyed before a
    // later root that reads it in its own teardown.
    Node* eventNode = Node::Create("Event");
    // Assigned without a bind and without an entry object, so clearing it cannot depend on either.
    GameEntry::Event = eventNode->AddComponent<EventComponent>();
    Node::Create("Reader")->AddComponent<LateReader>();
    ASSERT_NE(GameEntry::Event, nullptr);
    // Takes effect at once, so the property can be checked without running a frame.
    Node::DestroyImmediate(eventNode);
    EXPECT_EQ(GameEntry::Event, nullptr);
    EXPECT_FALSE(GameEntry::Event);
    // Destroys the remaining Reader node, whose OnBeforeDestroy then reads the property and must
    // find null, not a stale pointer.
    Host().GetWorld().Shutdown();
    EXPECT_EQ(Trace(), (std::vector<std::string>{"saw-null"}));
}

TEST_F(GameEntryTest, OtherComponentsAreNotRegisteredAndHearTheirDestruction)
{
    Node* node = Node::Create("Actor");
    node->AddComponent<PlainActor>();
    EXPECT_TRUE(GameEntry::BaseComponents().empty());
    Node::Destroy(node);
    Host().Step(0.02f);
    // The single line also shows that no shutdown was recorded and no first-frame step ran, as
    // there is no entry object.
    EXPECT_EQ(Trace(), (std::vector<std::string>{"before-destroy"}));
}

TEST_F(GameEntryTest, WithoutASystemServiceTheFirstFrameStillRuns)
{
    // Replaces the fixture's services with an empty set, so the first frame finds no system to
    // keep awake and must still go on to fill the properties.
    Platform::Install({});
    BindFrameworkProperties();
    Node* entry = MakeEntry();
    auto* audio = MakeComponent<AudioComponent>(entry, "Audio");
    Host().Step(0.02f);
    EXPECT_EQ(GameEntry::Audio, audio);
    EXPECT_TRUE(GameEntry::FirstFrameDone());
}

TEST_F(GameEntryTest, InstanceIdIsTheEngineIdentifier)
{
    Node* entry = MakeEntry();
    auto* probe = MakeComponent<ProbeComponent>(entry, "A");
    EXPECT_EQ(probe->InstanceId(), probe->GetInstanceID());
    auto* service = MakeComponent<UpdatingService>(entry, "S");
    // The service inherits InstanceId from two bases; calling through the update interface checks
    // that this path gives the same number as the engine.
    IUpdateComponent* asUpdate = service;
    EXPECT_EQ(asUpdate->InstanceId(), service->GetInstanceID());
}

TEST_F(GameEntryTest, TheSceneRegistersItsServicesInDocumentOrderAndFillsThePropertiesOnTheFirstFrame)
{
    // Bound out of order on purpose: the hub fills its properties in their own order.
    GameEntry::BindProperty(GameEntry::Time);
    GameEntry::BindProperty(GameEntry::Audio);
    // Binds everything, including the two bound above; the checks below expect the repeat to do no
    // harm.
    BindFrameworkProperties();
    RegisterFrameworkComponents(Host().GetWorld().Registry());
    auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}], "children": [
        {"name": "Audio", "components": [{"type": "AudioComponent"}]},
        {"name": "Event", "components": [{"type": "EventComponent"}]},
        {"name": "Fsm", "components": [{"type": "FsmComponent"}]},
        {"name": "Localization", "components": [{"type": "LocalizationComponent"}]},
        {"name": "Pool", "components": [{"type": "PoolComponent"}]},
        {"name": "Resource", "components": [{"type": "ResourceComponent"}]},
        {"name": "Time", "components": [{"type": "TimeComponent"}]}]})");
    ASSERT_TRUE(scene) << scene.error();
    auto root = scene->Instantiate();
    ASSERT_TRUE(root) << root.error();

    std::vector<std::string> order;
    // Collected before the first frame, which shows that registration comes with instantiation and
    // not with the first step.
    for (ZeltoBaseComponent* c : GameEntry::BaseComponents()) order.push_back(c->GetNode()->Name);
    EXPECT_EQ(order, (std::vector<std::string>{"Audio", "Event", "Fsm", "Localization", "Pool", "Resource", "Time"}));
    EXPECT_EQ(GameEntry::UpdateComponentCount(), 1u) << "the pool trims per frame";
    EXPECT_EQ(GameEntry::FixedUpdateComponentCount(), 1u) << "the timers run per fixed step";
    // The component is already registered, but its property stays null until the frame below.
    EXPECT_EQ(GameEntry::Pool, nullptr);

    Host().Step(0.02f);
    Node* r = *root;
    EXPECT_EQ(GameEntry::Audio, r->Find("Audio")->GetComponent<AudioComponent>());
    EXPECT_EQ(GameEntry::Event, r->Find("Event")->GetComponent<EventComponent>());
    EXPECT_EQ(GameEntry::Fsm, r->Find("Fsm")->GetComponent<FsmComponent>());
    EXPECT_EQ(GameEntry::Localization, r->Find("Localization")->GetComponent<LocalizationComponent>());
    EXPECT_EQ(GameEntry::Pool, r->Find("Pool")->GetComponent<PoolComponent>());
    EXPECT_EQ(GameEntry::Resource, r->Find("Resource")->GetComponent<ResourceComponent>());
    EXPECT_EQ(GameEntry::Time, r->Find("Time")->GetComponent<TimeComponent>());
    // The scene has no component for this property, so it stays null although the others are
    // filled.
    EXPECT_EQ(GameEntry::Http, nullptr);
    EXPECT_EQ(Trace(), (std::vector<std::string>{"keep-awake"}));
}

TEST_F(GameEntryTest, BindingSomethingElseThanAHubPropertyIsRefused)
{
    // A property object of its own over the same slot is still not one of the hub's.
    static ServiceProperty<EventComponent, &Services::Event> stray;
    // Has to exist before the call, as it is what catches the error the hub logs when it refuses.
    Log::Capture capture;
    GameEntry::BindProperty(stray);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "BindProperty"));
    Node* entry = MakeEntry();
    MakeComponent<EventComponent>(entry, "Event");
    Host().Step(0.02f);
    // No hub property is bound in this test either, so the first frame leaves the shared slot
    // empty, even with an event component in the scene.
    EXPECT_EQ(stray.Get(), nullptr);
}

// A test's own context takes what the test sets, starts on an empty hub and gives the context
// before it back untouched.
TEST_F(GameEntryTest, ATestContextHoldsWhatTheTestSetsAndGivesThePreviousOneBack)
{
    // The context the fixture installed; kept by reference to compare with after the inner one is
    // gone.
    Services& outer = GameEntry::Context();
    Node* entry = MakeEntry();
    auto* event = MakeComponent<EventComponent>(entry, "Event");
    auto* time = MakeComponent<TimeComponent>(entry, "Time");
    // Set by hand, as no frame runs in this test to fill it.
    GameEntry::Event = event;
    ASSERT_EQ(GameEntry::GetBaseComponent<EventComponent>(), event);
    {
        // Becomes the current context on construction and hands back the previous one at the end
        // of the block.
        TestServices inner;
        EXPECT_EQ(&GameEntry::Context(), &inner.Context());
        EXPECT_EQ(GameEntry::Event, nullptr);
        EXPECT_EQ(GameEntry::GetBaseComponent<EventComponent>(), nullptr);
        // The assignment lands in the inner context; the outer one is checked for it at the end.
        GameEntry::Time = time;
        EXPECT_EQ(inner->Time, time);
        // Empties the context without leaving it, so what was set a moment ago reads null again.
        inner.Renew();
        EXPECT_EQ(GameEntry::Time, nullptr);
        // Set once more so that the inner context ends with a value in it, which makes the check
        // on outer.Time meaningful.
        GameEntry::Time = time;
    }
    EXPECT_EQ(&GameEntry::Context(), &outer);
    EXPECT_EQ(GameEntry::Event, event);
    // No one set it in the outer context, and the value from the inner one did not leak through.
    EXPECT_EQ(outer.Time, nullptr);
}

TEST_F(GameEntryTest, ASecondEntryObjectIsIgnored)
{
    Node* first = MakeEntry();
    // Starts after the first entry object exists, so the warning can only come from the second.
    Log::Capture capture;
    Node* second = MakeEntry();
    // The instance stays with the object that came first; the second does not replace it.
    EXPECT_EQ(GameEntry::Instance(), first->GetComponent<GameEntry>());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "second entry"));
    Updater a;
    GameEntry::RegisterUpdateComponent(&a);
    Host().Step(0.02f);
    // If both entry objects ran the pass, one frame would give 2.
    EXPECT_EQ(a.Calls, 1) << "only the first entry runs the pass";
    (void)second;
}

} // namespace
} // namespace rp::test
