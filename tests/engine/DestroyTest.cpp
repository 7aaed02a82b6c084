/*
 * Checks how nodes and components are destroyed, either at the end of the frame or at once, and
 * what their neighbours, callbacks and references see meanwhile. Recorders write their callbacks
 * to a shared journal, and the tests compare its order. Ref objects read as null once their target
 * is destroyed, so they are used to ask about objects whose raw pointers may no longer be
 * followed. Where recorders sit on nodes, the journal is declared before the host, so it outlives
 * the host and whatever its teardown still writes.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace rp::test {
namespace {

TEST(Destroy, DeferredToEndOfFrameThenRefsReadNull)
{
    Journal j;
    HeadlessHost host;
    Node* n = Node::Create("N");
    Node* child = Node::Create("Child", n);
    auto* r = child->AddComponent<Recorder>(&j, "R");
    Ref<Node> nodeRef(n), childRef(child);
    Ref<Recorder> compRef(r);

    Node::Destroy(n);
    Node::Destroy(n); // twice is once
    EXPECT_TRUE(nodeRef) << "still there until the frame ends";
    // Destroy only marks the node at once; it counts as destroyed when the end of the frame has
    // been reached.
    EXPECT_TRUE(n->IsDestroyPending());
    EXPECT_FALSE(n->IsDestroyed());
    host.Step(0.1f);
    EXPECT_FALSE(nodeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(compRef);
    EXPECT_EQ(compRef.Get(), nullptr);
    EXPECT_TRUE(compRef == nullptr);
    EXPECT_TRUE(host.GetWorld().Roots().empty());
    // One OnDestroy is expected although the parent was requested twice and the child goes only as
    // part of its tree.
    EXPECT_EQ(std::count(j.begin(), j.end(), "R.OnDestroy"), 1);
}

TEST(Destroy, SubtreeCallbacksRunParentFirstWhileEverythingIsStillReachable)
{
    Journal j;
    HeadlessHost host;
    Node* p = Node::Create("P");
    Node* c1 = Node::Create("C1", p);
    Node* c2 = Node::Create("C2", p);
    p->AddComponent<Recorder>(&j, "P");
    auto* r1 = c1->AddComponent<Recorder>(&j, "C1");
    c2->AddComponent<Recorder>(&j, "C2");
    Ref<Recorder> seen;
    // The parent's OnDestroy can still use its children (as a hub shuts its services down).
    p->GetComponent<Recorder>()->OnDestroyDo = [&](Recorder&) {
        // The Ref is filled while the parent is being destroyed and must be valid at that moment;
        // after the call it reads null, since the child went too.
        seen = Ref<Recorder>(r1);
        j.push_back(seen ? "child-alive" : "child-gone");
    };
    // Drops the entries written while the recorders were added, so only the destruction is
    // compared.
    j.clear();
    Node::DestroyImmediate(p);
    EXPECT_EQ(Join(j), "P.OnDisable P.OnDestroy child-alive C1.OnDisable C1.OnDestroy C2.OnDisable C2.OnDestroy");
    EXPECT_FALSE(seen);
}

TEST(Destroy, ComponentAloneLeavesNodeAndSiblings)
{
    Journal j;
    HeadlessHost host;
    Node* n = Node::Create("N");
    auto* a = n->AddComponent<Recorder>(&j, "A");
    auto* b = n->AddComponent<Recorder>(&j, "B");
    a->JoinFrameList();
    b->JoinFrameList();
    // Only the component is requested, so its node stays, and the component must also leave the
    // update list, which ends with one member.
    Node::Destroy(a);
    host.Step(0.1f);
    ASSERT_EQ(n->Components().size(), 1u);
    EXPECT_EQ(n->Components()[0].get(), b);
    host.Step(0.1f);
    // B is updated in the frame that removes A as well as in the next one, hence two.
    EXPECT_EQ(b->Updates, 2);
    EXPECT_EQ(host.GetWorld().UpdateList().Size(), 1u);
}

TEST(Destroy, DestroyRequestedInOnDestroyRunsInSameFrame)
{
    Journal j;
    HeadlessHost host;
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    // B is requested while the end-of-frame destruction is already running. That work must go on
    // until no request is left, or B would survive into the next frame.
    a->AddComponent<Recorder>(&j, "A")->OnDestroyDo = [b](Recorder&) { Node::Destroy(b); };
    b->AddComponent<Recorder>(&j, "B");
    Ref<Node> bRef(b);
    Node::Destroy(a);
    host.Step(0.1f);
    EXPECT_FALSE(bRef);
}

TEST(Destroy, UpdateOfDestroyedNeighbourIsNotCalled)
{
    Journal j;
    HeadlessHost host;
    Node* n1 = Node::Create("N1");
    Node* n2 = Node::Create("N2");
    auto* a = n1->AddComponent<Recorder>(&j, "A");
    auto* b = n2->AddComponent<Recorder>(&j, "B");
    a->JoinFrameList();
    b->JoinFrameList();
    // Gets the Starts and first Updates out of the way, so the journal below holds a plain frame.
    host.Step(0.1f);
    // A updates before B, so B disappears from the list while the pass is still on its way to it.
    a->OnUpdateDo = [n2](Recorder&) { Node::DestroyImmediate(n2); };
    j.clear();
    host.Step(0.1f);
    EXPECT_EQ(Join(j), "A.Update B.OnDisable B.OnDestroy");
}

TEST(Destroy, ShutdownDestroysEveryRootAndStaysUsable)
{
    Journal j;
    HeadlessHost host;
    Node::Create("R1")->AddComponent<Recorder>(&j, "R1");
    Node::Create("R2")->AddComponent<Recorder>(&j, "R2");
    j.clear();
    host.GetWorld().Shutdown();
    EXPECT_EQ(Join(j), "R1.OnDisable R1.OnDestroy R2.OnDisable R2.OnDestroy");
    EXPECT_TRUE(host.GetWorld().Roots().empty());
    // Shutdown empties the world without closing it: a node created afterwards is updated as
    // usual.
    Node::Create("Again")->AddComponent<Recorder>(&j, "Again")->JoinFrameList();
    host.Step(0.1f);
    EXPECT_EQ(j.back(), "Again.Update");
}

TEST(Destroy, AComponentOnNoNodeIsLeftToItsOwner)
{
    HeadlessHost host;
    Journal j;
    // This recorder lives on the stack and belongs to no node, so the world must not destroy it.
    // The request has no effect beyond a warning.
    Recorder loose(&j, "Loose");
    Log::Capture cap;
    Node::Destroy(&loose);
    host.Step(0.1f);
    EXPECT_FALSE(loose.IsDestroyed());
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(cap.Contains(LogLevel::Warning, "not on a node"));
}

TEST(Destroy, AComponentDestroyedAtOnceByItsAwakeIsNotHandedBack)
{
    Journal j;
    HeadlessHost host;
    Node* n = Node::Create("N");
    // Built by hand because OnAwakeDo has to be set before attaching, which is when Awake runs.
    auto r = std::make_unique<Recorder>(&j, "A");
    r->OnAwakeDo = [](Recorder& self) { Node::DestroyImmediate(&self); };
    // The null result keeps the caller from holding a pointer to a component that is already
    // destroyed.
    EXPECT_EQ(n->AttachComponent(std::move(r)), nullptr);
    EXPECT_TRUE(n->Components().empty());
    // OnDisable is missing because the component was destroyed before it was ever enabled.
    EXPECT_EQ(Join(j), "A.Awake A.OnDestroy");
}

TEST(Destroy, ANodeCannotBeMovedOutOfATreeBeingDestroyed)
{
    Journal j;
    HeadlessHost host;
    Node* safe = Node::Create("Safe");
    Node* p = Node::Create("P");
    Node* c = Node::Create("C", p);
    c->AddComponent<Recorder>(&j, "C");
    Ref<Node> childRef(c);
    // The parent's OnDestroy tries to rescue a child whose own callbacks already ran.
    auto* last = Node::Create("Z", p)->AddComponent<Recorder>(&j, "Z");
    // Z was added after C, so C has had its OnDestroy by the time this runs. Moving C now would
    // leave a node in a live tree whose component was already shut down, so SetParent refuses and
    // logs an error.
    last->OnDestroyDo = [c, safe](Recorder&) { c->SetParent(safe); };
    Log::Capture cap;
    Node::DestroyImmediate(p);
    EXPECT_FALSE(childRef) << "it went with its tree";
    EXPECT_TRUE(safe->Children().empty());
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "being destroyed"));
}

TEST(Ref, EqualityAndConversion)
{
    HeadlessHost host;
    Node* n = Node::Create("N");
    auto* r = n->AddComponent<Recorder>();
    Ref<Recorder> a(r), b(r);
    // A Ref to a derived type converts to a Ref to its base and still compares equal to the
    // original.
    Ref<Component> base(a);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(base == a);
    EXPECT_TRUE(a == r);
    EXPECT_FALSE(Ref<Recorder>() == a);
    EXPECT_EQ(a->GetNode(), n);
    Node::DestroyImmediate(n);
    // Once the target is destroyed, a Ref equals an empty one, even though it was set before.
    EXPECT_TRUE(a == Ref<Recorder>());
}

TEST(Object, InstanceIdsGrowWithCreation)
{
    HeadlessHost host;
    Node* a = Node::Create("A");
    Node* b = Node::Create("B");
    // Nodes and components draw from one growing sequence, so ids can be compared across both
    // kinds.
    EXPECT_LT(a->GetInstanceID(), b->GetInstanceID());
    auto* c = a->AddComponent<Recorder>();
    EXPECT_LT(b->GetInstanceID(), c->GetInstanceID());
}

} // namespace
} // namespace rp::test
