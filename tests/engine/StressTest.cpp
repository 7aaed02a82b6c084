/*
 * Batters the engine with random creation, destruction, moves, switching, routines and tweens,
 * then looks for broken rules. The test loop acts between frames, while component hooks and
 * routines act during them, both through the one Chaos object that gChaos points to. Checks do not
 * stop the run themselves: they add a text to Faults, and the loop ends after the first frame that
 * left one. gChaos has to be set before the host is built and stay set until it is gone, because
 * hooks also run during shutdown.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"

namespace rp::test {
namespace {

// Random changes to a live tree, from outside the frame and from inside hooks and routines. The
// components check that their hooks come in an order the engine promises; the test checks the
// tree's links after every frame. Seeds make each run repeatable.
struct Chaos;
Chaos* gChaos = nullptr;

struct Chaos {
    std::mt19937 Random;
    // Both lists only grow. Entries whose object is gone stay behind as empty Refs, which the Any
    // functions have to step over.
    std::vector<Ref<Node>> Nodes;
    std::vector<Ref<Component>> Components;
    std::vector<std::string> Faults;
    bool InHook = false;

    explicit Chaos(uint32_t seed) : Random(seed) {}
    // Gives 0 to n - 1, so n must be at least 1. The standard does not fix how the distribution
    // draws, so a seed repeats its run with the same standard library but perhaps not with
    // another.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(Random); }
    bool Chance(int percent) { return Pick(100) < percent; }
    // Draws up to eight times and gives null if it meets no live node, so callers must test the
    // result. With half of the entries dead, that happens about once in 256 calls.
    Node* AnyNode()
    {
        for (int tries = 0; tries < 8 && !Nodes.empty(); ++tries)
            if (Node* n = Nodes[Pick(static_cast<int>(Nodes.size()))].Get(); n && !n->IsDestroyed()) return n;
        return nullptr;
    }
    Component* AnyComponent()
    {
        for (int tries = 0; tries < 8 && !Components.empty(); ++tries)
            if (Component* c = Components[Pick(static_cast<int>(Components.size()))].Get(); c && !c->IsDestroyed())
                return c;
        return nullptr;
    }
    void Act(bool immediateAllowed);
};

// Checks its own hook order.
struct Checked : Component {
    // On follows the enable and disable hooks back and forth; the other three go from false to
    // true once and stay there.
    bool Awoke = false, On = false, Began = false, Gone = false;

    void Fault(const std::string& what)
    {
        gChaos->Faults.push_back(what + " on '" + (GetNode() ? GetNode()->Path() : "?") + "'");
    }
    void Awake() override
    {
        if (Awoke || Gone) Fault("Awake twice or after OnDestroy");
        Awoke = true;
        Maybe();
    }
    void OnEnable() override
    {
        if (!Awoke || On || Gone) Fault("OnEnable out of order");
        if (!GetNode()->ActiveInHierarchy() || !Enabled()) Fault("OnEnable while inactive");
        // Set before Maybe, whose action may switch off this very component: the nested OnDisable
        // would report a fault if On were still false. The other hooks keep the same order.
        On = true;
        Maybe();
    }
    void Start() override
    {
        if (!Awoke || !On || Began || Gone) Fault("Start out of order");
        Began = true;
        Maybe();
    }
    void Update() override
    {
        if (!Began || !On || Gone) Fault("Update before Start or while off");
        if (!GetNode()->ActiveInHierarchy() || !Enabled()) Fault("Update while inactive");
        Maybe();
    }
    void FixedUpdate() override
    {
        if (!Began || !On || Gone) Fault("FixedUpdate before Start or while off");
    }
    void OnDisable() override
    {
        if (!On || Gone) Fault("OnDisable without OnEnable");
        On = false;
        Maybe();
    }
    void OnDestroy() override
    {
        // An enabled component must get OnDisable first, and one that never awoke must get no
        // OnDestroy.
        if (!Awoke || On || Gone) Fault("OnDestroy out of order");
        Gone = true;
        Maybe();
    }
    void Maybe()
    {
        // Actions set off more hooks, which would act in turn without end, so InHook lets one
        // action through at a time. The nested hooks still check their order.
        if (gChaos->InHook || !gChaos->Chance(15)) return;
        gChaos->InHook = true;
        gChaos->Act(false);
        gChaos->InHook = false;
    }
};

Routine Wander(int steps)
{
    for (int i = 0; i < steps; ++i) {
        if (gChaos->Chance(50))
            co_await NextFrame{};
        else
            co_await Seconds{0.01f * static_cast<float>(gChaos->Pick(5))};
        if (gChaos->Chance(30) && !gChaos->InHook) {
            // No wait lies between setting and clearing the flag. Were the routine stopped while
            // suspended in between, InHook would stay true and silence later actions.
            gChaos->InHook = true;
            gChaos->Act(false);
            gChaos->InHook = false;
        }
    }
}

void Chaos::Act(bool immediateAllowed)
{
    // Creation has two of the ten cases and node destruction one, which helps the tree to grow in
    // spite of whole branches being destroyed.
    switch (Pick(10)) {
        case 0:
        case 1: {
            Node* parent = Chance(20) ? nullptr : AnyNode();
            if (Node* n = Node::Create("N" + std::to_string(Nodes.size()), parent)) Nodes.emplace_back(n);
            break;
        }
        case 2: {
            if (Node* n = AnyNode()) {
                auto* c = n->AddComponent<Checked>();
                if (c) {
                    Components.emplace_back(c);
                    if (Chance(70)) c->JoinFrameList();
                    if (Chance(30)) c->JoinFixedList();
                }
            }
            break;
        }
        case 3:
            if (Node* n = AnyNode()) {
                // Hooks and routines use the deferred form, since the object might otherwise be
                // freed under code still running in it.
                if (immediateAllowed && Chance(30))
                    Node::DestroyImmediate(n);
                else
                    Node::Destroy(n);
            }
            break;
        case 4:
            if (Component* c = AnyComponent()) {
                if (immediateAllowed && Chance(30))
                    Node::DestroyImmediate(c);
                else
                    Node::Destroy(c);
            }
            break;
        case 5:
            if (Node* n = AnyNode()) n->SetActive(!n->ActiveSelf());
            break;
        case 6:
            // The new parent may be the node itself or one below it; such a move must not harm the
            // tree that CheckTree walks next.
            if (Node* n = AnyNode()) n->SetParent(Chance(20) ? nullptr : AnyNode());
            break;
        case 7:
            if (Component* c = AnyComponent()) c->SetEnabled(!c->Enabled());
            break;
        case 8:
            if (Component* c = AnyComponent()) {
                if (c->GetNode()->ActiveInHierarchy())
                    c->StartRoutine(Wander(1 + Pick(6)));
                else if (Chance(50))
                    c->StopAllRoutines();
            }
            break;
        case 9:
            if (Node* n = AnyNode()) {
                // Scales to 0, 1 or 2 in 0 to 0.15 s, so tweens of no length occur too, and the
                // node may be destroyed while one plays.
                auto t = Tweens::ScaleTo(n, static_cast<float>(Pick(3)), 0.05f * static_cast<float>(Pick(4)));
                if (Chance(50)) t->SetAutoKill(true);
                t->OnComplete([t] { t->PlayBackwards(); });
                t->PlayForward();
            }
            break;
    }
}

// Every live node is among its parent's children exactly once, and active in the hierarchy only
// when its parent is.
void CheckTree(const Node* n, const Node* parent, std::vector<std::string>& faults)
{
    // Roots come with a null parent and children with the node that lists them, so a child listed
    // in one place but pointing to another is caught.
    if (n->GetParent() != parent) faults.push_back("parent link broken at '" + n->Path() + "'");
    bool expect = n->ActiveSelf() && (!parent || parent->ActiveInHierarchy());
    if (n->ActiveInHierarchy() != expect) faults.push_back("activeInHierarchy wrong at '" + n->Path() + "'");
    for (const Node* c : n->Children()) CheckTree(c, n, faults);
}

class EngineStress : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EngineStress, RandomChangesKeepTheRulesAndTheTree)
{
    Log::SetStderr(false); // refused moves and the like are logged; expected here
    Log::Capture cap;
    {
        Chaos chaos(GetParam());
        gChaos = &chaos;
        {
            HeadlessHost host;
            for (int frame = 0; frame < 500; ++frame) {
                int actions = chaos.Pick(8);
                for (int i = 0; i < actions; ++i) chaos.Act(true);
                host.Step(0.005f + 0.01f * static_cast<float>(chaos.Pick(4)));
                for (const Node* root : host.GetWorld().Roots()) CheckTree(root, nullptr, chaos.Faults);
                for (auto& ref : chaos.Components)
                    if (Component* c = ref.Get(); c && c->IsDestroyed())
                        chaos.Faults.push_back("a destroyed component still reachable on '" + c->GetNode()->Path() +
                                               "'");
                for (auto& ref : chaos.Nodes)
                    if (Node* n = ref.Get(); n && n->IsDestroyed())
                        chaos.Faults.push_back("a destroyed node still reachable: '" + n->Path() + "'");
                if (!chaos.Faults.empty()) break;
            }
        } // shutdown runs every remaining OnDisable/OnDestroy under the same checks
        for (auto& ref : chaos.Nodes) EXPECT_FALSE(ref) << "a node outlived its World";
        // The message is evaluated only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(chaos.Faults.empty()) << chaos.Faults.front() << " (" << chaos.Faults.size() << " faults)";
        gChaos = nullptr;
    }
    Log::SetStderr(true);
    // Errors are allowed here, except those that tell of an exception.
    for (auto& line : cap.Texts(LogLevel::Error)) EXPECT_EQ(line.find("threw"), std::string::npos) << line;
}

// The end is not included: seeds 1 to 24, with up to 500 frames each.
INSTANTIATE_TEST_SUITE_P(Engine, EngineStress, ::testing::Range(1u, 25u));

} // namespace
} // namespace rp::test
