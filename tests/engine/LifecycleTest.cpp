/*
 * Pins down the order in which the engine calls component hooks. Each scenario builds nodes in a
 * fresh Ctx, whose Recorder components write their hooks to a shared journal, and steps the host
 * frame by frame. The journal is then joined into one string and compared with the expected one,
 * so a missing, extra or misplaced hook fails the test. Entries before a "|" come from setup calls
 * or the frame before it. Cases that need more than a journal comparison, or that stand alone, are
 * separate tests at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "Recorder.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp::test {
namespace {

struct Ctx {
    Journal J; // outlives the host, whose shutdown still writes to it
    HeadlessHost Host;
    // Frame boundaries show in the journal as "|".
    void Frame()
    {
        // The bar goes in before the step, so hooks run by a frame stand to the right of its bar,
        // and hooks run directly by a call such as SetActive between frames stand before the next
        // one.
        J.push_back("|");
        Host.Step(1.f / 60.f);
    }
    // Without joinFrameList the component still gets Start but no Update, which keeps journals
    // short where updates don't matter.
    Recorder* Add(Node* n, const std::string& tag, bool joinFrameList = false)
    {
        auto* r = n->AddComponent<Recorder>(&J, tag);
        if (joinFrameList) r->JoinFrameList();
        return r;
    }
    // The component is disabled before it is attached, because on an active node OnEnable would
    // otherwise run inside the attach call. The cast relies on getting back the Recorder just
    // handed over.
    Recorder* AddDisabled(Node* n, const std::string& tag)
    {
        auto r = std::make_unique<Recorder>(&J, tag);
        r->SetEnabled(false);
        return static_cast<Recorder*>(n->AttachComponent(std::move(r)));
    }
};

// Expected is the whole journal joined by spaces, bars included.
struct Scenario {
    const char* Name;
    std::function<void(Ctx&)> Run;
    const char* Expected;
};

const Scenario kScenarios[] = {
    {"ActiveNodeAwakesInsideAddAndStartsBeforeFirstUpdate",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         c.Add(n, "A", true);
         c.Frame();
         c.Frame();
     },
     "A.Awake A.OnEnable | A.Start A.Update | A.Update"},
    {"InactiveNodeWaitsUntilActivated",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         n->SetActive(false);
         c.Add(n, "A", true);
         c.Frame();
         n->SetActive(true);
         c.Frame();
     },
     "| A.Awake A.OnEnable | A.Start A.Update"},
    {"InactiveParentHoldsBackChildren",
     [](Ctx& c) {
         Node* p = Node::Create("P");
         p->SetActive(false);
         Node* ch = Node::Create("C", p);
         c.Add(ch, "C");
         c.Frame();
         // ActiveSelf is the node's own flag; ActiveInHierarchy also depends on the parents, and
         // it is what holds back Awake here.
         EXPECT_TRUE(ch->ActiveSelf());
         EXPECT_FALSE(ch->ActiveInHierarchy());
         p->SetActive(true);
         c.Frame();
     },
     "| C.Awake C.OnEnable | C.Start"},
    {"DisabledComponentAwakesButWaitsForEnable",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         Recorder* a = c.AddDisabled(n, "A");
         a->JoinFrameList();
         c.Frame();
         // OnEnable runs inside this call, while Start waits for the next frame.
         a->SetEnabled(true);
         c.Frame();
     },
     "A.Awake | A.OnEnable | A.Start A.Update"},
    {"DeactivateRunsOnDisableParentFirstAndReactivateDoesNotRepeatAwakeOrStart",
     [](Ctx& c) {
         Node* p = Node::Create("P");
         Node* ch = Node::Create("C", p);
         c.Add(p, "P");
         c.Add(ch, "C");
         c.Frame();
         // Both OnDisable hooks run inside this call, so they appear before the second bar. That
         // frame then adds nothing, as neither component is in the frame list.
         p->SetActive(false);
         c.Frame();
         p->SetActive(true);
         c.Frame();
     },
     "P.Awake P.OnEnable C.Awake C.OnEnable | P.Start C.Start P.OnDisable C.OnDisable | P.OnEnable C.OnEnable |"},
    {"StartsRunInCreationOrderNotActivationOrder",
     [](Ctx& c) {
         Node* late = Node::Create("Late");
         late->SetActive(false);
         c.Add(late, "First"); // created first, activated last
         Node* early = Node::Create("Early");
         c.Add(early, "Second");
         late->SetActive(true);
         c.Frame();
     },
     "Second.Awake Second.OnEnable First.Awake First.OnEnable | First.Start Second.Start"},
    {"UpdateAndFixedUpdateOnlyForListMembers",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         c.Add(n, "Idle");
         Recorder* f = c.Add(n, "Fixed");
         f->JoinFixedList();
         // Drops the Awake and OnEnable entries written during setup, leaving just what the step
         // does.
         c.J.clear();
         c.Host.Step(0.02f);
     },
     "Idle.Start Fixed.Start Fixed.FixedUpdate"},
    {"ComponentAddedDuringUpdateIsStartedAndUpdatedInThatPass",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         Recorder* a = c.Add(n, "A", true);
         a->OnUpdateDo = [&c, n](Recorder& self) {
             self.OnUpdateDo = nullptr;
             c.Add(n, "B", true);
         };
         c.J.clear();
         c.Frame();
         c.Frame();
     },
     "| A.Start A.Update B.Awake B.OnEnable B.Start B.Update | A.Update B.Update"},
    {"DestroyedComponentGetsOnDisableThenOnDestroyAtEndOfFrame",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         Recorder* a = c.Add(n, "A", true);
         c.Frame();
         a->OnUpdateDo = [](Recorder& self) {
             // Destroy only marks the component: "asked" is written before OnDisable and
             // OnDestroy, which follow at the end of this frame. The last frame is empty because
             // the component is gone.
             Node::Destroy(&self);
             self.mJournal->push_back("asked");
         };
         c.Frame();
         c.Frame();
     },
     "A.Awake A.OnEnable | A.Start A.Update | A.Update asked A.OnDisable A.OnDestroy |"},
    {"NeverAwokenComponentGetsNoOnDestroy",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         n->SetActive(false);
         c.Add(n, "A");
         // The node was inactive from before the component was added, so Awake never ran and there
         // is nothing for OnDestroy to undo.
         Node::Destroy(n);
         c.Frame();
     },
     "|"},
    {"DisabledWhileInFrameListIsSkipped",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         Recorder* a = c.Add(n, "A", true);
         c.Frame();
         a->SetEnabled(false);
         c.Frame();
         // OnEnable runs again at once, but the next frame goes straight to Update: Start has
         // already run in the first frame.
         a->SetEnabled(true);
         c.Frame();
     },
     "A.Awake A.OnEnable | A.Start A.Update A.OnDisable | A.OnEnable | A.Update"},
    {"DeactivatedBeforeItsFirstFrameStartsWhenActiveAgain",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         c.Add(n, "A", true);
         // Start is still pending here. It is held back through the inactive frame and runs in the
         // first frame after reactivation.
         n->SetActive(false);
         c.Frame();
         n->SetActive(true);
         c.Frame();
     },
     "A.Awake A.OnEnable A.OnDisable | A.OnEnable | A.Start A.Update"},
    {"DestroyedBeforeItsFirstFrameNeverStarts",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         Recorder* a = c.Add(n, "A", true);
         // Unlike Destroy, this runs OnDisable and OnDestroy inside the call, before the bar, and
         // the pending Start is dropped.
         Node::DestroyImmediate(a);
         c.Frame();
     },
     "A.Awake A.OnEnable A.OnDisable A.OnDestroy |"},
    {"DestroyAskedInAwakeWaitsForTheEndOfTheFrame",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         auto r = std::make_unique<Recorder>(&c.J, "A");
         // The action has to be set before attaching, since Awake runs inside AttachComponent on
         // an active node.
         r->OnAwakeDo = [](Recorder& self) {
             self.JoinFrameList();
             // The request doesn't cut the current frame short: OnEnable, Start and Update still
             // run before the component is taken down.
             Node::Destroy(&self);
         };
         n->AttachComponent(std::move(r));
         c.Frame();
         c.Frame();
     },
     "A.Awake A.OnEnable | A.Start A.Update A.OnDisable A.OnDestroy |"},
    {"FixedStepsRunBeforeTheUpdateOfTheirFrame",
     [](Ctx& c) {
         Node* n = Node::Create("N");
         Recorder* a = c.Add(n, "A", true);
         a->JoinFixedList();
         c.J.clear();
         // 0.04 s holds two fixed steps, where the 0.02 s used further up holds one. Both come
         // after Start and before Update.
         c.Host.Step(0.04f);
     },
     "A.Start A.FixedUpdate A.FixedUpdate A.Update"},
    {"ChildAddedToAnActiveParentDuringOnEnableIsAwokenAtOnce",
     [](Ctx& c) {
         Node* p = Node::Create("P");
         // Keeping the parent inactive delays its Awake and OnEnable until OnEnableDo has been
         // set.
         p->SetActive(false);
         Recorder* a = c.Add(p, "P");
         a->OnEnableDo = [&c, p](Recorder& self) {
             self.OnEnableDo = nullptr;
             c.Add(Node::Create("C", p), "C");
         };
         p->SetActive(true);
         c.Frame();
     },
     "P.Awake P.OnEnable C.Awake C.OnEnable | P.Start C.Start"},
};

class LifecycleOrder : public ::testing::TestWithParam<Scenario> {};

TEST_P(LifecycleOrder, Journal)
{
    Ctx c;
    GetParam().Run(c);
    EXPECT_EQ(Join(c.J), GetParam().Expected);
}

// The scenario name becomes part of the test name, so googletest requires it to be unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, LifecycleOrder, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Lifecycle, ComponentsAddedDuringStartAreStartedInTheSameFrame)
{
    Ctx c;
    Node* n = Node::Create("N");
    Recorder* a = c.Add(n, "A");
    // Setting the action after Add is early enough, because Start waits for the frame. B is added
    // while starts are being run and must be picked up by the same frame. Neither joins the frame
    // list, hence no Update.
    a->OnStartDo = [&c, n](Recorder&) { c.Add(n, "B"); };
    c.Frame();
    EXPECT_EQ(Join(c.J), "A.Awake A.OnEnable | A.Start B.Awake B.OnEnable B.Start");
}

TEST(Lifecycle, DeactivatingOwnNodeInAwakeSkipsOnEnable)
{
    Ctx c;
    Node* n = Node::Create("N");
    auto r = std::make_unique<Recorder>(&c.J, "A");
    // Awake turns the node off before OnEnable is due, so OnEnable waits for the reactivation. No
    // OnDisable is written either, as the component was never enabled.
    r->OnAwakeDo = [n](Recorder&) { n->SetActive(false); };
    n->AttachComponent(std::move(r));
    c.Frame();
    n->SetActive(true);
    c.Frame();
    EXPECT_EQ(Join(c.J), "A.Awake | A.OnEnable | A.Start");
}

TEST(Lifecycle, AThrowingHookIsLoggedAndTheFrameGoesOn)
{
    Ctx c;
    Node* n = Node::Create("Panel");
    Recorder* a = c.Add(n, "A", true);
    c.Add(n, "B", true);
    // Recorder writes its entry before running the action, so hooks that throw still show up in
    // the journal. A's failed Start keeps neither B from starting nor A from updating.
    a->OnStartDo = [](Recorder&) { throw std::runtime_error("no start"); };
    a->OnUpdateDo = [](Recorder&) { throw std::runtime_error("no update"); };
    Log::Capture cap;
    c.Frame();
    c.Frame();
    EXPECT_EQ(Join(c.J),
              "A.Awake A.OnEnable B.Awake B.OnEnable | A.Start B.Start A.Update B.Update | A.Update B.Update");
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "Recorder on 'Panel': Start threw: no start"));
    // One error from Start in the first frame and one from Update in each of the two frames.
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
}

} // namespace
} // namespace rp::test
