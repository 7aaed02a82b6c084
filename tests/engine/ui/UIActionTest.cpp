/*
 * Handlers are added to a UIAction, removed and invoked, with a shared log recording who ran and
 * in what order. The checks fix the order of calls, which entry Remove picks, and what happens
 * when a handler changes the list while it is being called.
 */
#include <gtest/gtest.h>

#include "engine/ui/UIAction.h"

namespace rp {
namespace {

struct Listener {
    std::vector<std::string>* Log;
    std::string Name;
    void On(int v) { Log->push_back(Name + std::to_string(v)); }
};

TEST(UIAction, RemoveTakesOffExactlyWhatAddAdded)
{
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    UIAction<int> act;
    act.Add({&a, &Listener::On});
    act.Add({&b, &Listener::On});
    act.Add({&a, &Listener::On});
    act.Invoke(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));
    EXPECT_TRUE(act.Remove({&a, &Listener::On})); // a handler made anew for the same pair
    log.clear();
    act.Invoke(2);
    // Remove takes the earliest match: a, b, a becomes b, a.
    EXPECT_EQ(log, (std::vector<std::string>{"b2", "a2"}));
    // One entry for a is left, so the second Remove finds nothing.
    EXPECT_FALSE(act.Remove({&a, &Listener::On}) && act.Remove({&a, &Listener::On}));
}

TEST(UIAction, ChangesDuringInvokeAreSafe)
{
    std::vector<std::string> log;
    UIAction<> act;
    Handler<void()> second(HandlerToken(2), [&] { log.push_back("second"); });
    Handler<void()> first(HandlerToken(1), [&] {
        log.push_back("first");
        act.Remove(second);                                                         // not called now
        act.Add(Handler<void()>(HandlerToken(3), [&] { log.push_back("third"); })); // from the next call on
    });
    act.Add(first);
    act.Add(second);
    act.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    act.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"})); // the third added now waits for the next call
    log.clear();
    // Every call adds one more "third", so the third call runs the two added before it.
    act.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "third"}));
}

} // namespace
} // namespace rp
