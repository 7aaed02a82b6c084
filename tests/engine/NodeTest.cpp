/*
 * Checks the node tree: sibling order, path lookup, reparenting and component search. Each test
 * but the last creates a HeadlessHost first, because Node::Create needs a current World and gives
 * null without one. No frames are stepped, so every effect seen here, including the hooks that
 * reparenting sets off, happens inside the call itself.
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

std::vector<std::string> Names(const Node* n)
{
    std::vector<std::string> out;
    for (Node* c : n->Children()) out.push_back(c->Name);
    return out;
}

TEST(Node, SiblingOrderMoves)
{
    HeadlessHost host;
    Node* p = Node::Create("P");
    for (auto name : {"A", "B", "C", "D"}) Node::Create(name, p);
    Node* c = p->Find("C");
    c->SetAsFirstSibling();
    EXPECT_EQ(Names(p), (std::vector<std::string>{"C", "A", "B", "D"}));
    EXPECT_EQ(c->GetSiblingIndex(), 0);
    c->SetAsLastSibling();
    EXPECT_EQ(Names(p), (std::vector<std::string>{"A", "B", "D", "C"}));
    // The index counts after the node is taken out: A, B, D, C without A is B, D, C, and inserting
    // at 2 gives B, D, A, C.
    p->Find("A")->SetSiblingIndex(2);
    EXPECT_EQ(Names(p), (std::vector<std::string>{"B", "D", "A", "C"}));
    p->Find("B")->SetSiblingIndex(99); // clamped
    EXPECT_EQ(Names(p), (std::vector<std::string>{"D", "A", "C", "B"}));
    EXPECT_EQ(p->GetChild(3)->Name, "B");
    EXPECT_EQ(p->GetChild(4), nullptr);
}

TEST(Node, FindWalksRelativePaths)
{
    HeadlessHost host;
    Node* root = Node::Create("Root");
    Node* a = Node::Create("A", root);
    Node* b = Node::Create("B", a);
    Node::Create("B", a); // a second B: the first one wins
    EXPECT_EQ(root->Find("A/B"), b);
    EXPECT_EQ(root->Find("A/./B"), b);
    EXPECT_EQ(b->Find("../.."), root);
    EXPECT_EQ(root->Find("A/X"), nullptr);
    EXPECT_EQ(root->Find(""), root);
    // A search from the World starts with the root's name, while Node::Find starts below the node
    // it is called on.
    EXPECT_EQ(host.GetWorld().Find("Root/A/B"), b);
    EXPECT_EQ(b->Path(), "Root/A/B");
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(host.GetWorld().Roots().back(), root);
}

TEST(Node, ReparentingUpdatesActiveStateAndRefusesCycles)
{
    Journal j; // outlives the host, whose shutdown still writes to it
    HeadlessHost host;
    Node* off = Node::Create("Off");
    off->SetActive(false);
    Node* on = Node::Create("On");
    Node* child = Node::Create("Child", on);
    child->AddComponent<Recorder>(&j, "C");
    // Drops the Awake and OnEnable from adding the component.
    j.clear();

    child->SetParent(off);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(Join(j), "C.OnDisable");

    Log::Capture cap;
    off->SetParent(child); // would make a cycle
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "itself or its own child"));
    EXPECT_EQ(off->GetParent(), nullptr);

    // A null parent makes the child a root. Its own active flag was never cleared, so it becomes
    // active again and gets OnEnable without a second Awake.
    child->SetParent(nullptr);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_TRUE(child->ActiveInHierarchy());
    EXPECT_EQ(Join(j), "C.OnDisable C.OnEnable");
}

struct BaseComponent : Component {};
struct DerivedComponent : BaseComponent {};
struct OtherComponent : Component {};

TEST(Node, ComponentLookups)
{
    HeadlessHost host;
    Node* root = Node::Create("Root");
    Node* hidden = Node::Create("Hidden", root);
    hidden->SetActive(false);
    auto* deep = hidden->AddComponent<OtherComponent>();
    Node* shown = Node::Create("Shown", root);
    auto* d = shown->AddComponent<DerivedComponent>();
    auto* b = shown->AddComponent<BaseComponent>();

    EXPECT_EQ(shown->GetComponent<BaseComponent>(), d); // first match, by dynamic type
    EXPECT_EQ(shown->GetComponents<BaseComponent>(), (std::vector<BaseComponent*>{d, b}));
    EXPECT_EQ(shown->GetComponent<OtherComponent>(), nullptr);
    // Inactive nodes are skipped unless true is passed, as in the next check.
    EXPECT_EQ(root->GetComponentInChildren<OtherComponent>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<OtherComponent>(true), deep);
    EXPECT_EQ(root->GetComponentInChildren<BaseComponent>(), d);
    // Counts deep, d and b.
    EXPECT_EQ(root->GetComponentsInChildren<Component>(true).size(), 3u);
    // The search upwards begins at the node itself.
    EXPECT_EQ(shown->GetComponentInParent<BaseComponent>(), d);
}

TEST(Node, CreateWithoutWorldFailsCleanly)
{
    // With a World left over from another test, Create would succeed and the checks below would
    // mean nothing.
    ASSERT_EQ(World::Current(), nullptr);
    Log::Capture cap;
    EXPECT_EQ(Node::Create("Lost"), nullptr);
    EXPECT_TRUE(cap.Contains(LogLevel::Error, "no World"));
}

} // namespace
} // namespace rp::test
