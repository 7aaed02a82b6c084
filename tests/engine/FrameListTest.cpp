/*
 * Checks what happens to the per-frame and fixed-step lists when members join or leave, above all
 * while a pass over the list is running. The fixture owns one node that carries the recorders, and
 * the tests change membership from inside callbacks and then compare the journal. Order is part of
 * the contract: members run in the order they joined.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp::test {
namespace {

// Declaration order matters: the journal has to outlive the host, and the node can be created only
// once the host has set up a world.
struct FrameLists : ::testing::Test {
    Journal J;
    HeadlessHost Host;
    Node* N = Node::Create("N");

    Recorder* Member(const std::string& tag)
    {
        auto* r = N->AddComponent<Recorder>(&J, tag);
        r->JoinFrameList();
        return r;
    }
    // Steps twice and reports the second frame as tags in call order, such as "A C". An OnUpdateDo
    // set beforehand runs in both frames, so the result already reflects what it did in the first.
    std::string UpdatesOfOneFrame()
    {
        Host.Step(1.f / 60.f); // first frame: Starts
        J.clear();
        Host.Step(1.f / 60.f);
        std::string out;
        for (auto& s : J)
            if (s.ends_with(".Update")) out += (out.empty() ? "" : " ") + s.substr(0, s.size() - 7);
        return out;
    }
};

TEST_F(FrameLists, RemovingItselfDuringItsUpdateKeepsTheRestOfThePass)
{
    Member("A");
    Recorder* b = Member("B");
    Member("C");
    Host.Step(0.1f); // Starts and first Updates
    // B leaves while its own Update is being called. The pass must still go on to C, and B is
    // missing only from the next frame.
    b->OnUpdateDo = [](Recorder& self) { self.LeaveFrameList(); };
    J.clear();
    Host.Step(0.1f);
    EXPECT_EQ(Join(J), "A.Update B.Update C.Update");
    J.clear();
    Host.Step(0.1f);
    EXPECT_EQ(Join(J), "A.Update C.Update");
}

TEST_F(FrameLists, RemovingALaterMemberSkipsIt)
{
    Recorder* a = Member("A");
    Recorder* b = Member("B");
    Member("C");
    a->OnUpdateDo = [b](Recorder&) { b->LeaveFrameList(); };
    EXPECT_EQ(UpdatesOfOneFrame(), "A C");
}

TEST_F(FrameLists, JoiningDuringThePassIsReachedInThatPass)
{
    Recorder* a = Member("A");
    Member("B");
    Recorder* late = N->AddComponent<Recorder>(&J, "Late");
    a->OnUpdateDo = [late](Recorder&) { late->JoinFrameList(); };
    EXPECT_EQ(UpdatesOfOneFrame(), "A B Late");
}

TEST_F(FrameLists, JoiningTwiceIsOneMembershipAndRejoinGoesToTheEnd)
{
    Recorder* a = Member("A");
    // The second join changes neither the count nor A's place.
    a->JoinFrameList();
    Member("B");
    EXPECT_EQ(UpdatesOfOneFrame(), "A B");
    // Leaving gives up the place in the order, so A comes back behind B.
    a->LeaveFrameList();
    a->JoinFrameList();
    EXPECT_EQ(UpdatesOfOneFrame(), "B A");
    EXPECT_EQ(Host.GetWorld().UpdateList().Size(), 2u);
}

TEST_F(FrameLists, ManyLeavesAndJoinsKeepOrderAndCount)
{
    std::vector<Recorder*> all;
    for (int i = 0; i < 50; ++i) all.push_back(Member("M" + std::to_string(i)));
    // The 25 even members leave, then M0 rejoins at the end: 25 odd ones plus M0 make 26, with M1
    // first.
    for (int i = 0; i < 50; i += 2) all[i]->LeaveFrameList();
    all[0]->JoinFrameList();
    auto members = Host.GetWorld().UpdateList().Members();
    ASSERT_EQ(members.size(), 26u);
    EXPECT_EQ(members.front(), all[1]);
    EXPECT_EQ(members.back(), all[0]);
    Host.Step(0.1f);
    EXPECT_EQ(all[0]->Updates, 1);
    EXPECT_EQ(all[2]->Updates, 0);
    EXPECT_EQ(all[49]->Updates, 1);
}

TEST_F(FrameLists, FixedListFollowsTheSameRules)
{
    Recorder* a = N->AddComponent<Recorder>(&J, "A");
    Recorder* b = N->AddComponent<Recorder>(&J, "B");
    a->JoinFixedList();
    b->JoinFixedList();
    a->OnFixedDo = [](Recorder& self) { self.LeaveFixedList(); };
    // A leaves during the first of the two steps and misses the second, while B gets both. Neither
    // joined the frame list, so no Update is counted.
    Host.Step(0.04f); // two fixed steps
    EXPECT_EQ(a->FixedUpdates, 1);
    EXPECT_EQ(b->FixedUpdates, 2);
    EXPECT_EQ(a->Updates, 0);
}

} // namespace
} // namespace rp::test
