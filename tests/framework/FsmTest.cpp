/*
 * Drives state machines through creation, state changes, shutdown and their data store, and
 * compares the hooks that ran with an expected log. Each RecordingState writes its hook calls into
 * the Log of its Owner, so one vector shows the order across all states of a machine. The fixture
 * builds an entry object with the Fsm component and runs one frame, because machines are created
 * through GameEntry::Fsm, which is null before that.
 */
#include "FrameworkFixture.h"

#include "framework/BaseParams.h"
#include "framework/FrameworkComponents.h"
#include "framework/FsmComponent.h"

#include <deque>
#include <functional>

namespace rp::test {
namespace {

struct Owner {
    std::vector<std::string> Log;
};

// Records every hook; optional actions run inside OnEnter and OnUpdate.
class RecordingState : public FsmState<Owner> {
public:
    // Keeps a reference to the owner, so the owner must outlive the state, including its OnLeave
    // and OnDestroy calls.
    RecordingState(Owner& owner, std::string name) : mOwner(owner), mName(std::move(name)) {}
    void OnEnter() override
    {
        mOwner.Log.push_back("enter:" + mName);
        // Runs after the log entry, so a state change made here logs its leave and enter lines
        // behind this one.
        if (Enter) Enter(*this);
    }
    void OnUpdate() override
    {
        mOwner.Log.push_back("update:" + mName);
        if (Update) Update(*this);
    }
    void OnLeave() override { mOwner.Log.push_back("leave:" + mName); }
    void OnDestroy() override { mOwner.Log.push_back("destroy:" + mName); }

    // Either action may stay empty; the hook then only logs.
    std::function<void(RecordingState&)> Enter;
    std::function<void(RecordingState&)> Update;

private:
    Owner& mOwner;
    std::string mName;
};

class FsmTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        BindFrameworkProperties();
        Node* entry = MakeEntry();
        mFsm = MakeComponent<FsmComponent>(entry, "Fsm");
        // Fills GameEntry::Fsm, which MakeMachine dereferences.
        Host().Step(0.02f);
    }

    // States are named by their index, so "enter:2" is the state ChangeState(2) leads to. The
    // machine owns them; the optional states vector receives plain pointers for comparison only.
    Fsm<Owner>* MakeMachine(Owner& owner, std::vector<RecordingState*>* states = nullptr, int count = 3)
    {
        Fsm<Owner>::StateList list;
        for (int i = 0; i < count; ++i) {
            auto s = std::make_unique<RecordingState>(owner, std::to_string(i));
            // Taken before the move below, after which s is empty.
            if (states) states->push_back(s.get());
            list.push_back(std::move(s));
        }
        return GameEntry::Fsm->Create(&owner, std::move(list));
    }

    // Owners outlive the machines, which the component shuts down with the world.
    Owner& NewOwner() { return mOwners.emplace_back(); }

    FsmComponent* mFsm = nullptr;
    // A deque, because adding an owner at its end leaves references to earlier owners valid;
    // machines and states hold such references.
    std::deque<Owner> mOwners;
};

TEST_F(FsmTest, CreationEntersStateZeroAtOnceAndNumbersTheStates)
{
    Owner& owner = NewOwner();
    std::vector<RecordingState*> states;
    Fsm<Owner>* fsm = MakeMachine(owner, &states);
    EXPECT_EQ(owner.Log, (std::vector<std::string>{"enter:0"}));
    EXPECT_EQ(fsm->CurrStateType(), 0);
    for (uint8_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fsm->GetState(i), states[i]);
        EXPECT_EQ(states[i]->CurrFsm, fsm);
    }
    // Three states have the indexes 0 to 2, so 3 is the first one out of range and gives null.
    EXPECT_EQ(fsm->GetState(3), nullptr);
}

TEST_F(FsmTest, IdsCountUpInCreationOrderAndAreNotReused)
{
    Owner& owner = NewOwner();
    Fsm<Owner>* a = MakeMachine(owner);
    Fsm<Owner>* b = MakeMachine(owner);
    EXPECT_EQ(a->FsmId(), 0);
    EXPECT_EQ(b->FsmId(), 1);
    GameEntry::Fsm->DestroyFsm(1);
    GameEntry::Fsm->DestroyFsm(42); // unknown: nothing
    // Id 1 is free again, but the counter goes on and hands out 2.
    EXPECT_EQ(MakeMachine(owner)->FsmId(), 2);
}

TEST_F(FsmTest, ChangeStateRules)
{
    struct Case {
        std::string Title;
        std::vector<uint8_t> Changes;
        std::vector<std::string> Expected;
        uint8_t Final;
    };
    const std::vector<Case> cases = {
        {"to the current state does nothing", {0}, {}, 0},
        {"leave then enter", {2}, {"leave:0", "enter:2"}, 2},
        {"a chain", {1, 1, 2, 0}, {"leave:0", "enter:1", "leave:1", "enter:2", "leave:2", "enter:0"}, 0},
    };
    for (const auto& c : cases) {
        Owner& owner = NewOwner();
        Fsm<Owner>* fsm = MakeMachine(owner);
        // Drops the "enter:0" of creation, so the log holds only what the requested changes cause.
        owner.Log.clear();
        for (uint8_t s : c.Changes) fsm->ChangeState(s);
        EXPECT_EQ(owner.Log, c.Expected) << c.Title;
        EXPECT_EQ(fsm->CurrStateType(), c.Final) << c.Title;
    }
}

TEST_F(FsmTest, AStateMayChangeStateFromItsOwnHooks)
{
    Owner& owner = NewOwner();
    Fsm<Owner>::StateList list;
    auto s0 = std::make_unique<RecordingState>(owner, "0");
    auto s1 = std::make_unique<RecordingState>(owner, "1");
    auto s2 = std::make_unique<RecordingState>(owner, "2");
    s0->Update = [](RecordingState& s) { s.CurrFsm->ChangeState(1); };
    // State 1 moves on while it is still being entered. The nested change completes inside the
    // outer one, so the log shows enter:1, leave:1, enter:2, and the machine must end on 2, not
    // fall back to 1.
    s1->Enter = [](RecordingState& s) { s.CurrFsm->ChangeState(2); };
    list.push_back(std::move(s0));
    list.push_back(std::move(s1));
    list.push_back(std::move(s2));
    Fsm<Owner>* fsm = GameEntry::Fsm->Create(&owner, std::move(list));
    fsm->OnUpdate();
    EXPECT_EQ(owner.Log, (std::vector<std::string>{"enter:0", "update:0", "leave:0", "enter:1", "leave:1", "enter:2"}));
    EXPECT_EQ(fsm->CurrStateType(), 2);
    owner.Log.clear();
    fsm->OnUpdate();
    // The update that caused the changes did not also update state 2; that happens on this next
    // call.
    EXPECT_EQ(owner.Log, (std::vector<std::string>{"update:2"}));
}

TEST_F(FsmTest, ShutDownLeavesTheCurrentStateOnceAndDestroysEveryState)
{
    Owner& owner = NewOwner();
    Fsm<Owner>* fsm = MakeMachine(owner);
    fsm->ChangeState(1);
    fsm->SetData<int>("n", 3);
    owner.Log.clear();
    GameEntry::Fsm->DestroyFsm(fsm->FsmId());
    // Only the current state is left, but all three are destroyed, in index order and after the
    // leave.
    EXPECT_EQ(owner.Log, (std::vector<std::string>{"leave:1", "destroy:0", "destroy:1", "destroy:2"}));
}

TEST_F(FsmTest, ComponentShutDownShutsEveryMachineDown)
{
    Owner& a = NewOwner();
    Owner& b = NewOwner();
    // Different state counts make the two logs distinguishable: one destroy line here, two for b.
    MakeMachine(a, nullptr, 1);
    MakeMachine(b, nullptr, 2);
    a.Log.clear();
    b.Log.clear();
    mFsm->RunShutDown();
    EXPECT_EQ(a.Log, (std::vector<std::string>{"leave:0", "destroy:0"}));
    EXPECT_EQ(b.Log, (std::vector<std::string>{"leave:0", "destroy:0", "destroy:1"}));
    EXPECT_EQ(mFsm->Manager().Count(), 0u);
}

TEST_F(FsmTest, DataStoreKeepsTypedValuesAndLogsNewAndChangedKeys)
{
    Owner& owner = NewOwner();
    Fsm<Owner>* fsm = MakeMachine(owner);
    // A missing key gives the type's empty value: 0, false, an empty string or a null pointer.
    EXPECT_EQ(fsm->GetData<int>("missing"), 0);
    EXPECT_EQ(fsm->GetData<bool>("missing"), false);
    EXPECT_EQ(fsm->GetData<std::string>("missing"), "");
    EXPECT_EQ(fsm->GetData<BaseParams*>("missing"), nullptr);

    // Starts after the lookups above, so the expected lines come from the three SetData calls
    // alone.
    Log::Capture capture;
    fsm->SetData<int>("level", 3);
    fsm->SetData<int>("level", 5);
    fsm->SetData<std::string>("name", "Scene_Alien1");
    EXPECT_EQ(fsm->GetData<int>("level"), 5);
    EXPECT_EQ(fsm->GetData<std::string>("name"), "Scene_Alien1");
    // The first value under a key and a later change log different texts, each with the key and
    // the new value. The two lookups in between add no line at this level.
    EXPECT_EQ(capture.Texts(LogLevel::Info), (std::vector<std::string>{"实例化新对象:level 3", "修改已有值:level 5",
                                                                       "实例化新对象:name Scene_Alien1"}));
}

} // namespace
} // namespace rp::test
