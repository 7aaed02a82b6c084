/*
 * Runs timer actions on a stepped host and compares the callbacks that fired, and their game
 * times, with what the delay, interval and loop count call for. A test usually builds its action
 * with Make, whose callbacks append to Events, then calls Run and advances the host; Events is
 * read after the stepping. Callbacks land on steps, not on exact due times, so the time checks
 * allow a step or so of lateness.
 */
#include "FrameworkFixture.h"

#include "engine/Time.h"
#include "framework/FrameworkComponents.h"
#include "framework/PoolComponent.h"
#include "framework/TimeComponent.h"

namespace rp::test {
namespace {

struct Event {
    std::string What;
    float At;
};

class TimerTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        BindFrameworkProperties();
        Node* entry = MakeEntry();
        MakeComponent<PoolComponent>(entry, "Pool");
        mTime = MakeComponent<TimeComponent>(entry, "Time");
        Host().Step(0.02f);
    }

    // A timer whose callbacks append to Events with the game time they ran at.
    std::shared_ptr<TimeAction> Make(float delay, float interval, int32_t loop, bool withStart = true)
    {
        auto t = GameEntry::Time->CreateTimeAction();
        t->Init(
            delay, interval, loop, withStart ? BaseAction<>([this] { Note("start"); }) : nullptr,
            [this](int32_t left) { Note("tick:" + std::to_string(left)); }, [this] { Note("complete"); });
        return t;
    }
    void Note(std::string what) { Events.push_back({std::move(what), Time::time()}); }
    // Drops the times, which depend on step rounding, so that a whole callback sequence can be
    // compared exactly.
    std::vector<std::string> Whats() const
    {
        std::vector<std::string> out;
        for (const auto& e : Events) out.push_back(e.What);
        return out;
    }

    std::vector<Event> Events;
    TimeComponent* mTime = nullptr;
};

// The bound is strict below because the timer fires past its due time, not on it; 0.05 s above
// leaves room for two steps of 0.02 s.
TEST_F(TimerTest, DelayThenCompleteRunsOnceALittleOverTheDelayLater)
{
    auto t = GameEntry::Time->CreateTimeAction();
    float ranAt = -1;
    int runs = 0;
    t->Init(1, 0, 0, nullptr, nullptr, [&] {
        ++runs;
        ranAt = Time::time();
    });
    const float started = Time::time();
    t->Run();
    t.reset(); // the timer list keeps it alive
    Host().RunFor(3.f, 0.02f);
    EXPECT_EQ(runs, 1);
    EXPECT_GT(ranAt, started + 1.f);
    EXPECT_LE(ranAt, started + 1.f + 0.05f);
    EXPECT_EQ(mTime->Manager().Count(), 0u);
}

// A tick is passed the ticks left including itself, so loop 3 counts 3, 2, 1. Loop 0 still ticks
// once, with 0. The longest case needs about 0.1 + 2 * 0.2 = 0.5 s, well inside the 2 s run.
TEST_F(TimerTest, LoopCountsGiveTheirTicks)
{
    struct Case {
        int32_t Loop;
        std::vector<std::string> Expected;
    };
    const std::vector<Case> cases = {
        {0, {"start", "tick:0", "complete"}},
        {1, {"start", "tick:1", "complete"}},
        {3, {"start", "tick:3", "tick:2", "tick:1", "complete"}},
    };
    for (const auto& c : cases) {
        Events.clear();
        Make(0.1f, 0.2f, c.Loop)->Run();
        Host().RunFor(2.f, 0.02f);
        EXPECT_EQ(Whats(), c.Expected) << "loop " << c.Loop;
    }
}

// The interval of 5 s is far longer than the 0.2 s run, so a tick seen here proves that the first
// one does not wait for an interval.
TEST_F(TimerTest, TheFirstTickComesOnAStepAfterTheStart)
{
    Make(0, 5, 2)->Run();
    Host().RunFor(0.2f, 0.02f);
    ASSERT_GE(Events.size(), 2u);
    EXPECT_EQ(Events[0].What, "start");
    EXPECT_EQ(Events[1].What, "tick:2");
    EXPECT_GT(Events[1].At, Events[0].At);
}

TEST_F(TimerTest, SixtyOneSecondTicksCountDownThenComplete)
{
    Make(0, 1, 60, false)->Run();
    Host().RunFor(63.f, 0.02f);
    // Sixty ticks and one completion; Make was told to leave out the start callback, so index 0 is
    // the first tick.
    ASSERT_EQ(Events.size(), 61u);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(Events[size_t(i)].What, "tick:" + std::to_string(60 - i));
    EXPECT_EQ(Events.back().What, "complete");
    // A gap must exceed 1 s, so at 0.02 s a step it takes 51 steps, 1.02 s; 52 steps would break
    // the upper bound. Over 59 gaps the lateness adds up to about 1.2 s, which is why the run
    // lasts 63 s. The bound of 60 leaves out the completion event.
    for (size_t i = 1; i < 60; ++i) {
        float gap = Events[i].At - Events[i - 1].At;
        EXPECT_GT(gap, 1.f) << i;
        EXPECT_LT(gap, 1.f + 0.025f) << i;
    }
}

TEST_F(TimerTest, ANegativeLoopTicksUntilStopped)
{
    auto t = Make(0, 0.1f, -1);
    t->Run();
    Host().RunFor(2.f, 0.02f);
    // The start event is not a tick.
    size_t ticks = Events.size() - 1;
    EXPECT_GT(ticks, 15u);
    const auto whats = Whats();
    EXPECT_EQ(std::count(whats.begin(), whats.end(), "complete"), 0);
    EXPECT_EQ(Events[1].What, "tick:-1");
    t->Stop();
    size_t before = Events.size();
    Host().RunFor(1.f, 0.02f);
    EXPECT_EQ(Events.size(), before);
}

// Both timers have no delay and A stands before B in the list. If removing A on completion made
// the update skip its neighbour, B's first tick would come a step later and the two step counts
// would differ.
TEST_F(TimerTest, ATimerAfterOneThatCompletesIsStillUpdatedInThatStep)
{
    int aDone = 0, bTicks = 0;
    uint64_t aStep = 0, bFirstStep = 0;
    auto a = GameEntry::Time->CreateTimeAction();
    a->Init(0, 0, 0, nullptr, nullptr, [&] {
        ++aDone;
        aStep = Host().GetWorld().Times().FixedStepCount;
    });
    auto b = GameEntry::Time->CreateTimeAction();
    b->Init(0, 0, -1, nullptr, [&](int32_t) {
        // The post-increment is zero on the first tick alone, so later ticks leave the recorded
        // step as it is.
        if (bTicks++ == 0) bFirstStep = Host().GetWorld().Times().FixedStepCount;
    });
    a->Run();
    b->Run();
    Host().RunFor(0.2f, 0.02f);
    EXPECT_EQ(aDone, 1);
    EXPECT_EQ(bFirstStep, aStep) << "B ticks in the step in which A completes";
    EXPECT_GT(bTicks, 3);
}

TEST_F(TimerTest, StopBeforeTheDelayMeansNoCallbackEver)
{
    auto t = Make(1, 0.1f, 3);
    t->Run();
    Host().RunFor(0.5f, 0.02f);
    t->Stop();
    Host().RunFor(3.f, 0.02f);
    EXPECT_TRUE(Events.empty());
}

// Pause does not take the timer off the list: without another Run it waits out its delay, calls
// start again and goes on ticking. Loop 5 with three ticks done passes 5 - 3 = 2 to the next one,
// and that fourth tick brings CurrLoop to 4.
TEST_F(TimerTest, PauseWaitsTheDelayAgainAndKeepsTheTicksDone)
{
    auto t = Make(0.5f, 1.f, 5);
    t->Run();
    Host().RunFor(2.7f, 0.02f); // start at ~0.5, ticks at ~0.52, ~1.54, ~2.56
    EXPECT_EQ(Whats(), (std::vector<std::string>{"start", "tick:5", "tick:4", "tick:3"}));
    ASSERT_TRUE(t->Running());
    t->Pause();
    EXPECT_FALSE(t->Running());
    // Emptied so that indexes 0 and 1 below are the first callbacks after the pause.
    Events.clear();
    Host().RunFor(2.f, 0.02f);
    ASSERT_GE(Events.size(), 2u);
    EXPECT_EQ(Events[0].What, "start");
    EXPECT_EQ(Events[1].What, "tick:2") << "ticks already done stay counted";
    EXPECT_EQ(t->CurrLoop(), 4);
}

// One second holds four steps of 0.25 s but ten intervals of 0.1 s. Catching up would give about
// ten ticks; the lower bound of 3 allows for a step spent on starting.
TEST_F(TimerTest, LateStepsDoNotCatchUp)
{
    Host().GetWorld().Settings().FixedDeltaTime = 0.25f;
    Make(0, 0.1f, -1, false)->Run();
    Host().RunFor(1.f, 0.25f);
    // One tick per step although ten intervals passed.
    EXPECT_LE(Events.size(), 5u);
    EXPECT_GE(Events.size(), 3u);
}

TEST_F(TimerTest, InitKeepsTheTicksAlreadyDone)
{
    auto t = Make(0, 0.05f, 2, false);
    t->Run();
    Host().RunFor(0.5f, 0.02f);
    EXPECT_EQ(Whats(), (std::vector<std::string>{"tick:2", "tick:1", "complete"}));
    Events.clear();
    // Init takes new callbacks but leaves the count at 2, so the tick is passed 2 - 2 = 0. The
    // completion callback is null and therefore adds no event.
    t->Init(
        0, 0.05f, 2, nullptr, [this](int32_t left) { Note("tick:" + std::to_string(left)); }, nullptr);
    t->Run();
    Host().RunFor(0.5f, 0.02f);
    // Two ticks were done already: the next one completes the reused timer at once.
    EXPECT_EQ(Whats(), (std::vector<std::string>{"tick:0"}));
}

// The run goes well past the 0.5 s delay, so a timer left in the list would have added events. The
// time component must also have left the fixed update list.
TEST_F(TimerTest, ShutDownEmptiesTheListWithoutCallbacks)
{
    Make(0.5f, 0.1f, 3)->Run();
    mTime->RunShutDown();
    Host().RunFor(2.f, 0.02f);
    EXPECT_TRUE(Events.empty());
    EXPECT_EQ(GameEntry::FixedUpdateComponentCount(), 0u);
}

} // namespace
} // namespace rp::test
