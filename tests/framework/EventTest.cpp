/*
 * Checks how the keyed event dispatchers behave when handlers remove, add, dispatch, dispose or
 * throw while a dispatch is running, and what payload they are handed. The dispatch tests mostly
 * register Listener objects that append their names to one log, so an expected vector states both
 * which handlers ran and in what order. Other tests pin the numbers of the event ids, put the
 * byte-buffer dispatchers through the same kind of removal, and use a headless world for the event
 * component and the gesture relay. Handlers point at objects on the test's stack, so those objects
 * must stay in place while a dispatcher can still call them.
 */
#include "FrameworkFixture.h"

#include "engine/Template.h"
#include "framework/BaseParams.h"
#include "framework/EventComponent.h"
#include "framework/FingerGestures.h"
#include "framework/FrameworkComponents.h"
#include "framework/GameEventId.h"
#include "framework/SysEventId.h"
#include "framework/UIEventId.h"

#include <functional>
#include <set>

namespace rp::test {
namespace {

// A listener whose handler can be told to change the dispatcher while it runs.
struct Listener {
    std::string Name;
    // Not owned, and dereferenced without a check in On, so it has to be set before the first
    // dispatch.
    std::vector<std::string>* Log = nullptr;
    // Runs after the name is logged, so anything it triggers shows up in the log behind this
    // listener's own entry.
    std::function<void()> During;
    // Raised before During runs, so an action can test for Calls == 1 to act on the first call
    // alone.
    int Calls = 0;

    void On(const EventUserData&)
    {
        // Count first, log second, action last: the guards in the case table and the nested log
        // orders both depend on this sequence.
        ++Calls;
        Log->push_back(Name);
        if (During) During();
    }
    // Builds a new handler value on each call. Removal with a second Handler() still finds the
    // registered one, because handlers match by object and method, not by being the same value.
    CommonEvent::HandlerType Handler() { return CommonEvent::HandlerType(this, &Listener::On); }
};

// One row of the table: the same dispatcher is dispatched twice, the first time with the change
// happening inside it and the second time to show what the change left behind.
struct DispatchCase {
    std::string Title;
    // Builds listeners a, b, c (added in that order to key 1) and sets their actions.
    std::function<void(CommonEvent&, Listener& a, Listener& b, Listener& c, Listener& late)> Arrange;
    // Names logged by the dispatch in which the actions make their changes.
    std::vector<std::string> FirstDispatch;
    // Names logged by the next dispatch of key 1, with the same listeners and the same actions
    // still set.
    std::vector<std::string> SecondDispatch;
};

TEST(CommonEventTest, DispatchUnderChangesFollowsTheRules)
{
    // Each row differs in who changes the list and when: the running handler, one before its
    // target, or one after it. Where the target has not had its turn, the first log already lacks
    // it; where it has, only the second log does.
    const std::vector<DispatchCase> cases = {
        {"plain order",
         [](CommonEvent&, Listener&, Listener&, Listener&, Listener&) {},
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"self-removal keeps the rest running",
         [](CommonEvent& e, Listener&, Listener& b, Listener&, Listener&) {
             // b takes itself out while it is being called. The entry after it must not be skipped
             // as the list shrinks, so c is still in the first log.
             b.During = [&e, &b] { e.RemoveEventListenr(1, b.Handler()); };
         },
         {"a", "b", "c"},
         {"a", "c"}},
        {"a later handler removed before its turn is skipped",
         [](CommonEvent& e, Listener& a, Listener&, Listener& c, Listener&) {
             // a runs before c, so c is gone by the time its turn comes and both logs read a, b.
             a.During = [&e, &c] { e.RemoveEventListenr(1, c.Handler()); };
         },
         {"a", "b"},
         {"a", "b"}},
        {"an earlier handler removed after its turn is not called again",
         [](CommonEvent& e, Listener& a, Listener&, Listener& c, Listener&) {
             // a has already run when c removes it, so the first log is complete and only the
             // second lacks a.
             c.During = [&e, &a] { e.RemoveEventListenr(1, a.Handler()); };
         },
         {"a", "b", "c"},
         {"b", "c"}},
        {"a handler added during the dispatch runs in it, last",
         [](CommonEvent& e, Listener& a, Listener&, Listener&, Listener& late) {
             a.During = [&e, &a, &late] {
                 // a runs again in the second dispatch; without the guard it would register late a
                 // second time, and that log would end in two entries of late.
                 if (a.Calls == 1) e.AddEventListener(1, late.Handler());
             };
         },
         {"a", "b", "c", "late"},
         {"a", "b", "c", "late"}},
        {"an inner dispatch of the same key runs to completion first",
         [](CommonEvent& e, Listener& a, Listener&, Listener&, Listener&) {
             a.During = [&e, &a] {
                 // The guard stops the recursion, since the inner dispatch calls a again. The
                 // outer a logs, the inner dispatch logs a, b, c, and then the outer one goes on
                 // with b, c, which gives a, a, b, c, b, c.
                 if (a.Calls == 1) e.Dispatch(1);
             };
         },
         {"a", "a", "b", "c", "b", "c"},
         {"a", "b", "c"}},
        {"an inner dispatch of another key runs at once",
         [](CommonEvent& e, Listener&, Listener& b, Listener&, Listener& late) {
             // late sits on key 2 alone, so it can only appear in the log through b's inner
             // dispatch.
             e.AddEventListener(2, late.Handler());
             // There is no guard here because key 2 never leads back to b; both dispatches
             // therefore log late between b and c.
             b.During = [&e] { e.Dispatch(2); };
         },
         {"a", "b", "late", "c"},
         {"a", "b", "late", "c"}},
        {"dispose during the dispatch stops it",
         [](CommonEvent& e, Listener& a, Listener&, Listener&, Listener&) { a.During = [&e] { e.Dispose(); }; },
         {"a"},
         {}},
        {"removing everything then adding again during the dispatch",
         [](CommonEvent& e, Listener& a, Listener& b, Listener& c, Listener& late) {
             // The list of key 1 becomes empty and is filled again while the dispatch is still
             // inside a. The dispatch has to survive both and still reach late, while b and c are
             // gone before their turns.
             a.During = [&e, &a, &b, &c, &late] {
                 if (a.Calls != 1) return;
                 e.RemoveEventListenr(1, a.Handler());
                 e.RemoveEventListenr(1, b.Handler());
                 e.RemoveEventListenr(1, c.Handler());
                 e.AddEventListener(1, late.Handler());
             };
         },
         {"a", "late"},
         {"late"}},
    };
    // Every row gets its own log, dispatcher and listeners, so call counts start at zero and no
    // registration carries over.
    for (const auto& c : cases) {
        std::vector<std::string> log;
        CommonEvent events;
        // The third listener is cc because the loop variable already uses c; it still logs as "c".
        // late is built here but registered only by rows that want it.
        Listener a{"a", &log}, b{"b", &log}, cc{"c", &log}, late{"late", &log};
        events.AddEventListener(1, a.Handler());
        events.AddEventListener(1, b.Handler());
        events.AddEventListener(1, cc.Handler());
        // Comes after the three adds, so a row that registers something itself does so behind a, b
        // and c.
        c.Arrange(events, a, b, cc, late);
        events.Dispatch(1);
        EXPECT_EQ(log, c.FirstDispatch) << c.Title;
        // Only the log is reset. The Calls counters keep their values, which is what makes a Calls
        // == 1 guard false in the second dispatch.
        log.clear();
        events.Dispatch(1);
        EXPECT_EQ(log, c.SecondDispatch) << c.Title;
    }
}

TEST(CommonEventTest, TwiceAddedIsCalledTwiceAndOneRemovalLeavesOne)
{
    std::vector<std::string> log;
    CommonEvent events;
    Listener a{"a", &log};
    events.AddEventListener(7, a.Handler());
    events.AddEventListener(7, a.Handler());
    events.Dispatch(7);
    EXPECT_EQ(a.Calls, 2);
    // Takes out one of the two equal entries, not both.
    events.RemoveEventListenr(7, a.Handler());
    events.Dispatch(7);
    // Two calls from the first dispatch plus one from the second.
    EXPECT_EQ(a.Calls, 3);
    EXPECT_EQ(events.ListenerCount(7), 1u);
}

TEST(CommonEventTest, ATableOfListenersIsAddedAndRemovedTogether)
{
    struct Two {
        int First = 0, Second = 0;
        void OnFirst(const EventUserData&) { ++First; }
        void OnSecond(const EventUserData&) { ++Second; }
    } two;
    // Key 4 appears twice with different methods, so one dispatch of it calls both. OnFirst is
    // reached once through key 3 and once through key 4, making First 2 and Second 1.
    static constexpr CommonEvent::Listener<Two> kTable[] = {
        {3, &Two::OnFirst}, {4, &Two::OnSecond}, {4, &Two::OnFirst}};
    CommonEvent events;
    events.Listen(Listening::On, &two, kTable);
    events.Dispatch(3);
    events.Dispatch(4);
    EXPECT_EQ(two.First, 2);
    EXPECT_EQ(two.Second, 1);
    // The same object and table must be passed as for On, since each row is matched by key, object
    // and method.
    events.Listen(Listening::Off, &two, kTable);
    // Zero keys shows that every row was removed and that a key without handlers does not linger.
    EXPECT_EQ(events.KeyCount(), 0u);
    events.Dispatch(4);
    EXPECT_EQ(two.Second, 1);
}

TEST(CommonEventTest, RemovingTheLastHandlerDropsTheKeyAndALaterAddMakesANewList)
{
    std::vector<std::string> log;
    CommonEvent events;
    Listener a{"a", &log};
    events.AddEventListener(9, a.Handler());
    EXPECT_TRUE(events.HasKey(9));
    events.RemoveEventListenr(9, a.Handler());
    EXPECT_FALSE(events.HasKey(9));
    EXPECT_EQ(events.KeyCount(), 0u);
    events.RemoveEventListenr(9, a.Handler()); // not registered: nothing
    // Unlike key 9, which had a list and lost it, key 10 never had one; neither removal may create
    // a key or fail.
    events.RemoveEventListenr(10, a.Handler());
    events.AddEventListener(9, a.Handler());
    events.Dispatch(9);
    // Exactly one call: the surplus removals did not cancel the later add, and the first
    // registration did not come back.
    EXPECT_EQ(a.Calls, 1);
}

TEST(CommonEventTest, RemovalNeedsTheSameObjectAndOperation)
{
    struct Two {
        int X = 0, Y = 0;
        void OnX(const EventUserData&) { ++X; }
        void OnY(const EventUserData&) { ++Y; }
    } one, other;
    CommonEvent events;
    events.AddEventListener(1, &one, &Two::OnX);
    events.AddEventListener(1, &one, &Two::OnY);
    // If the object were ignored, this would remove the entry of one and X would stay 0 below.
    events.RemoveEventListenr(1, &other, &Two::OnX); // another object: nothing
    events.RemoveEventListenr(1, &one, &Two::OnY);   // the other operation stays
    events.Dispatch(1);
    EXPECT_EQ(one.X, 1);
    EXPECT_EQ(one.Y, 0);
}

TEST(CommonEventTest, PayloadsReachTheHandlers)
{
    CommonEvent events;
    std::vector<std::string> seen;
    BaseParams params;
    // The value arrives in FloatParam1, and the reader casts it to int, which cuts 42.5 down to 42
    // in the log.
    params.SetFloat(42.5f);
    struct Reader {
        std::vector<std::string>* Seen;
        // Tests the payload kinds in turn, so each dispatch adds exactly one entry that names the
        // kind it saw.
        void On(const EventUserData& d)
        {
            if (d.IsNull())
                Seen->push_back("null");
            else if (d.Text())
                Seen->push_back("text:" + *d.Text());
            else if (d.Params())
                Seen->push_back("params:" + std::to_string(static_cast<int>(d.Params()->FloatParam1)));
        }
    } reader{&seen};
    events.AddEventListener(SysEventId::PreloadUpdate, &reader, &Reader::On);
    // A dispatch without a payload still calls the handler, with data that reports itself as null.
    events.Dispatch(SysEventId::PreloadUpdate);
    events.Dispatch(SysEventId::PreloadUpdate, "Sys_Code");
    // Passed by pointer; params stays owned by the test and must outlive the dispatch.
    events.Dispatch(SysEventId::PreloadUpdate, &params);
    EXPECT_EQ(seen, (std::vector<std::string>{"null", "text:Sys_Code", "params:42"}));
}

TEST(CommonEventTest, AFailingHandlerPropagatesAndStopsTheDispatch)
{
    std::vector<std::string> log;
    CommonEvent events;
    Listener a{"a", &log}, b{"b", &log};
    // On logs before it runs the action, so the name a is in the log even though the call ends in
    // an exception.
    a.During = [] { throw std::runtime_error("boom"); };
    events.AddEventListener(1, a.Handler());
    events.AddEventListener(1, b.Handler());
    // The exception passes through Dispatch to the caller, and b does not get its turn.
    EXPECT_THROW(events.Dispatch(1), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    // An empty function is skipped by On, so from here a is an ordinary listener.
    a.During = nullptr;
    events.Dispatch(1); // the list is still usable
    // The first a is from the failed dispatch, the a and b after it from the complete one.
    EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "b"}));
}

TEST(CommonEventTest, DisposeSilencesEveryKey)
{
    std::vector<std::string> log;
    CommonEvent events;
    Listener a{"a", &log};
    events.AddEventListener(1, a.Handler());
    events.AddEventListener(2, a.Handler());
    // The dispatcher object stays usable: later dispatches find no handlers and do nothing.
    events.Dispose();
    events.Dispatch(1);
    events.Dispatch(2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(events.KeyCount(), 0u);
}

TEST(CommonEventTest, LaunchErrorAndCheckVersionBeginDownloadAreOneId)
{
    std::vector<std::string> log;
    CommonEvent events;
    Listener a{"a", &log};
    events.AddEventListener(SysEventId::LaunchError, a.Handler());
    // The bare number and both names are one key, so a listener added for either name hears both
    // events. That is why a single registration gives two calls.
    events.Dispatch(1201);
    events.Dispatch(SysEventId::CheckVersionBeginDownload);
    EXPECT_EQ(a.Calls, 2);
}

TEST(EventIdTest, EveryIdHasItsNumber)
{
    struct Id {
        uint16_t Value;
        uint16_t Expected;
    };
    // The numbers are not continuous: the table jumps over 2012, 3004 and 3103, and 1201 stands
    // under two names. A new id needs its own explicit row, as its number cannot be worked out
    // from its position.
    const std::vector<Id> ids = {
        {SysEventId::FingerDown, 1003},
        {SysEventId::FingerUp, 1004},
        {SysEventId::FingerDragBegin, 1005},
        {SysEventId::FingerDragMove, 1006},
        {SysEventId::FingerDragEnd, 1007},
        {SysEventId::ToggleCallBack, 1008},
        {SysEventId::LoadingProgressChange, 1101},
        {SysEventId::LoadDataTableComplete, 1102},
        {SysEventId::LoadOneDataTabelComplete, 1103},
        {SysEventId::LaunchError, 1201},
        {SysEventId::CheckVersionBeginDownload, 1201},
        {SysEventId::CheckVersionDownloadUpdate, 1202},
        {SysEventId::CheckVersionDownloadComplete, 1203},
        {SysEventId::PreloadBegin, 1204},
        {SysEventId::PreloadUpdate, 1205},
        {SysEventId::PreloadComplete, 1206},
        {SysEventId::CloseCheckVersionUI, 1207},
        {UIEventId::BindSuccess, 2001},
        {UIEventId::PageClick, 2002},
        {UIEventId::PageComplete, 2003},
        {UIEventId::StoreBuySuccess, 2004},
        {UIEventId::UserSettingSuccess, 2005},
        {UIEventId::GameWorkComplete, 2006},
        {UIEventId::GameClick, 2007},
        {UIEventId::UpdatePerfectCount, 2008},
        {UIEventId::UpdateGoodCount, 2009},
        {UIEventId::UpdateMissCount, 2010},
        {UIEventId::UpdateTotalScore, 2011},
        {UIEventId::UpdateSongTime, 2013},
        {UIEventId::SongStart, 2014},
        {UIEventId::UpdateAlienMain, 2015},
        {UIEventId::UpdateNormalCount, 2016},
        {UIEventId::CourseClick, 2017},
        {UIEventId::UpdateCourse, 2018},
        {GameEventId::GamePause, 3001},
        {GameEventId::GamePursue, 3002},
        {GameEventId::GameEnd, 3003},
        {GameEventId::GameTips, 3005},
        {GameEventId::GameBtnDrum, 3006},
        {GameEventId::GameAlienLevelEnter, 3101},
        {GameEventId::GameAlienLevelStart, 3102},
        {GameEventId::GameAlienLevelCheckNoteHit, 3104},
        {GameEventId::GameAlienLevelShowTip, 3105},
        {GameEventId::GameAlienLevelHideTip, 3106},
        {GameEventId::GameAlienLevelPredatorMove, 3107},
        {GameEventId::GameMidiConnectCount, 3201},
        {GameEventId::GameMidiEventNoteOn, 3202},
    };
    // A mismatch does not stop the loop, so one run reports every wrong number.
    for (const auto& id : ids) EXPECT_EQ(id.Value, id.Expected);
}

TEST(SocketEventTest, ByteDispatchersFollowTheSameRules)
{
    SocketEvent socket;
    BluetoothEvent bluetooth;
    struct Sink {
        std::vector<size_t> Sizes;
        SocketEvent* Owner = nullptr;
        // The buffer is null when the dispatch passes none; it is recorded as size 0, as an empty
        // buffer would be.
        void On(const std::vector<uint8_t>* buffer)
        {
            Sizes.push_back(buffer ? buffer->size() : 0);
            // With an owner set, the sink unregisters itself from inside its first call.
            if (Owner) Owner->RemoveEventListener(10006, this, &Sink::On);
        }
    } s1, s2, s3;
    // Only s1 removes itself; s2 and s3 keep a null owner and stay until removed from outside.
    s1.Owner = &socket;
    socket.AddEventListener(10006, &s1, &Sink::On);
    socket.AddEventListener(10006, &s2, &Sink::On);
    std::vector<uint8_t> body{1, 2, 3};
    socket.Dispatch(10006, &body);
    // s1 left during the dispatch before, so only s2 hears this one, and its null buffer adds the
    // 0 to {3, 0}.
    socket.Dispatch(10006);
    EXPECT_EQ(s1.Sizes, (std::vector<size_t>{3}));
    EXPECT_EQ(s2.Sizes, (std::vector<size_t>{3, 0}));

    bluetooth.AddEventListener(210, &s3, &Sink::On);
    bluetooth.Dispatch(210, &body);
    // The second dispatch must add nothing, so s3 ends with the single size 3.
    bluetooth.RemoveEventListener(210, &s3, &Sink::On);
    bluetooth.Dispatch(210, &body);
    EXPECT_EQ(s3.Sizes, (std::vector<size_t>{3}));
}

using EventComponentTest = FrameworkTest;

TEST_F(EventComponentTest, TheComponentExposesItsDispatchersFindsTheRelayAndDisposesOnShutDown)
{
    // Has to precede the first frame, which is when the bound hub properties are filled.
    BindFrameworkProperties();
    // Makes the type names used in the scene text known to the world, so that the nodes can be
    // given their components.
    RegisterFrameworkComponents(Host().GetWorld().Registry());
    auto scene = Template::Load(R"({"name": "GameEntry", "components": [{"type": "GameEntry"}],
        "children": [{"name": "Event", "components": [{"type": "EventComponent"}],
                      "children": [{"name": "FingerEvent", "components": [{"type": "FingerEvent"}]}]}]})");
    ASSERT_TRUE(scene) << scene.error();
    auto entry = scene->Instantiate();
    ASSERT_TRUE(entry) << entry.error();
    // The first frame sets GameEntry::Event; the assertion on it below would fail without this
    // step.
    Host().Step(0.02f);
    auto* events = (*entry)->Find("Event")->GetComponent<EventComponent>();
    ASSERT_EQ(GameEntry::Event, events);
    // The component holds the relay that sits on its child node, without the scene text linking
    // the two.
    EXPECT_EQ(events->FingerEvent.Get(), (*entry)->Find("Event/FingerEvent")->GetComponent<FingerEvent>());
    ASSERT_NE(events->CommonEvent, nullptr);
    EXPECT_NE(events->SocketEvent, nullptr);
    EXPECT_NE(events->BluetoothEvent, nullptr);

    std::vector<std::string> log;
    Listener a{"a", &log};
    GameEntry::Event->CommonEvent->AddEventListener(UIEventId::CourseClick, a.Handler());
    GameEntry::Event->CommonEvent->Dispatch(UIEventId::CourseClick);
    EXPECT_EQ(a.Calls, 1);
    // Empties the dispatcher but leaves the pointer valid: the dispatch after it goes through the
    // same member, and the count stays at 1.
    events->RunShutDown();
    GameEntry::Event->CommonEvent->Dispatch(UIEventId::CourseClick);
    EXPECT_EQ(a.Calls, 1);
}

TEST_F(EventComponentTest, TheGestureRelayListensOnlyWhileEnabled)
{
    // No entry object is needed here, as the relay subscribes to the static gesture dispatcher and
    // not to the hub.
    Node* node = Node::Create("FingerEvent");
    auto* relay = node->AddComponent<FingerEvent>();
    // The gesture values serve directly as dispatcher keys, hence the casts.
    const auto down = static_cast<uint16_t>(FingerGesture::Down);
    const auto press = static_cast<uint16_t>(FingerGesture::LongPress);
    EXPECT_TRUE(relay->Subscribed());
    // Already subscribed before any frame has run.
    EXPECT_EQ(FingerGestures::Events().ListenerCount(down), 1u);
    EXPECT_EQ(FingerGestures::Events().ListenerCount(press), 1u);
    FingerGestures::Raise(FingerGesture::Down, {}); // its handlers send nothing
    relay->SetEnabled(false);
    EXPECT_FALSE(relay->Subscribed());
    EXPECT_EQ(FingerGestures::Events().ListenerCount(down), 0u);
    // Back to exactly one listener: switching off and on must not leave a doubled registration.
    relay->SetEnabled(true);
    EXPECT_EQ(FingerGestures::Events().ListenerCount(down), 1u);
    Node::Destroy(node);
    // Destroy only takes effect by the next frame, so the count is checked after a step.
    Host().Step(0.02f);
    EXPECT_EQ(FingerGestures::Events().ListenerCount(down), 0u) << "a destroyed relay is disabled first";
}

} // namespace
} // namespace rp::test
