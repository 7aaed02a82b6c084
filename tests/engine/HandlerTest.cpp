/*
 * Checks a callable wrapper that can be compared for equality, so that a bound handler can later
 * be found and removed by building an equal one. A handler is made from an object and member
 * function, from a free function, or from a token with a lambda, and may also be empty. One test
 * compares pairs from a table in both directions; the others call handlers and read what the
 * targets wrote to a shared list. That list belongs to an Objects instance, which has to outlive
 * the handlers bound to its members when they are called.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Handler.h"

namespace rp::test {
namespace {

// Every method writes its own letter and the argument, so an entry shows which function ran. The
// default of null lets Derived be built without a list, which Objects then sets.
struct Listener {
    explicit Listener(std::vector<std::string>* seen = nullptr) : Seen(seen) {}
    std::vector<std::string>* Seen;
    void OnA(int v) { Seen->push_back("A" + std::to_string(v)); }
    void OnB(int v) { Seen->push_back("B" + std::to_string(v)); }
    void OnConst(int v) const { Seen->push_back("C" + std::to_string(v)); }
    virtual void OnVirtual(int v) { Seen->push_back("V" + std::to_string(v)); }
    virtual ~Listener() = default;
};

struct Derived : Listener {
    void OnVirtual(int v) override { Seen->push_back("DV" + std::to_string(v)); }
};

// Base of a second, unrelated hierarchy whose members share names with Listener's.
struct Other {
    std::vector<std::string>* Seen = nullptr;
    void OnA(int v) { Seen->push_back("OA" + std::to_string(v)); }
};

// Free functions have no object to hold the list, so they find it here. The pointer is set by the
// Objects constructor and is valid only while that instance lives.
std::vector<std::string>* gSeen = nullptr;
void Free1(int v)
{
    gSeen->push_back("F1-" + std::to_string(v));
}
void Free2(int v)
{
    gSeen->push_back("F2-" + std::to_string(v));
}

using H = Handler<void(int)>;

// Seen comes first because the objects below store its address. Copying an Objects would leave the
// copy's members pointing at the original's list.
struct Objects {
    std::vector<std::string> Seen;
    Listener L1{&Seen}, L2{&Seen};
    Derived D;
    Other O{&Seen};
    Objects()
    {
        // Derived does not inherit the base constructor that takes a list, so the pointer is set
        // afterwards.
        D.Seen = &Seen;
        gSeen = &Seen;
    }
};

// Left and Right are functions and not ready handlers, because the objects they bind to are
// created anew in each test. Lambdas without captures convert to these pointers.
struct EqualityCase {
    const char* Name;
    H (*Left)(Objects&);
    H (*Right)(Objects&);
    bool Equal;
};

// Identity is the object plus the member, the free function, or the token. The lambda behind a
// token is not compared, so two different lambdas under token 7 are equal. The kinds stay apart: a
// token holding the address of Free1 does not equal Free1 itself. Binding to a null object gives
// an empty handler.
const EqualityCase kEquality[] = {
    {"SameTargetSameMember", [](Objects& o) { return H(&o.L1, &Listener::OnA); },
     [](Objects& o) { return H(&o.L1, &Listener::OnA); }, true},
    {"SameTargetOtherMember", [](Objects& o) { return H(&o.L1, &Listener::OnA); },
     [](Objects& o) { return H(&o.L1, &Listener::OnB); }, false},
    {"OtherTargetSameMember", [](Objects& o) { return H(&o.L1, &Listener::OnA); },
     [](Objects& o) { return H(&o.L2, &Listener::OnA); }, false},
    {"ConstMember", [](Objects& o) { return H(&o.L1, &Listener::OnConst); },
     [](Objects& o) { return H(&o.L1, &Listener::OnConst); }, true},
    {"VirtualThroughDerivedAndBasePointer", [](Objects& o) { return H(&o.D, &Listener::OnVirtual); },
     [](Objects& o) { return H(static_cast<Listener*>(&o.D), &Listener::OnVirtual); }, true},
    {"SameNameInUnrelatedClass", [](Objects& o) { return H(&o.L1, &Listener::OnA); },
     [](Objects& o) { return H(&o.O, &Other::OnA); }, false},
    {"SameFreeFunction", [](Objects&) { return H(&Free1); }, [](Objects&) { return H(&Free1); }, true},
    {"OtherFreeFunction", [](Objects&) { return H(&Free1); }, [](Objects&) { return H(&Free2); }, false},
    {"SameTokenDifferentLambdas", [](Objects& o) { return H(HandlerToken(7), [&o](int) { o.Seen.push_back("x"); }); },
     [](Objects&) { return H(HandlerToken(7), [](int) {}); }, true},
    {"OtherToken", [](Objects&) { return H(HandlerToken(7), [](int) {}); },
     [](Objects&) { return H(HandlerToken(8), [](int) {}); }, false},
    {"TokenIsNotAFunction", [](Objects&) { return H(HandlerToken(reinterpret_cast<const void*>(&Free1)), [](int) {}); },
     [](Objects&) { return H(&Free1); }, false},
    {"EmptyEqualsEmpty", [](Objects&) { return H(); }, [](Objects&) { return H(); }, true},
    {"EmptyIsNotAMember", [](Objects&) { return H(); }, [](Objects& o) { return H(&o.L1, &Listener::OnA); }, false},
    {"NullTargetIsEmpty", [](Objects&) { return H(static_cast<Listener*>(nullptr), &Listener::OnA); },
     [](Objects&) { return H(); }, true},
};

class HandlerEquality : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(HandlerEquality, BothWays)
{
    Objects o;
    // Both sides are built from the same Objects, so equal rows really refer to the same
    // addresses.
    H a = GetParam().Left(o), b = GetParam().Right(o);
    EXPECT_EQ(a == b, GetParam().Equal);
    EXPECT_EQ(b == a, GetParam().Equal);
    H copy = a;
    EXPECT_TRUE(copy == a) << "a copy keeps its identity";
}

INSTANTIATE_TEST_SUITE_P(Engine, HandlerEquality, ::testing::ValuesIn(kEquality),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Handler, CallsTheBoundTargetAndMember)
{
    Objects o;
    H(&o.L1, &Listener::OnA)(1);
    H(&o.L2, &Listener::OnB)(2);
    H(&o.L1, &Listener::OnConst)(3);
    H(static_cast<Listener*>(&o.D), &Listener::OnVirtual)(4); // virtual dispatch
    // Braces are needed here: with parentheses the statement would be parsed as the declaration of
    // a reference named Free2.
    H{&Free2}(5);
    H(HandlerToken(1), [&o](int v) { o.Seen.push_back("L" + std::to_string(v)); })(6);
    EXPECT_EQ(o.Seen, (std::vector<std::string>{"A1", "B2", "C3", "DV4", "F2-5", "L6"}));
}

TEST(Handler, ResultsAndEmptyCalls)
{
    struct Calc {
        int Base = 10;
        int Add(int v) { return Base + v; }
    } calc;
    Handler<int(int)> add(&calc, &Calc::Add);
    EXPECT_EQ(add(5), 15);
    calc.Base = 100;
    EXPECT_EQ(add(5), 105) << "bound to the object, not to a copy";
    Handler<int(int)> empty;
    EXPECT_FALSE(empty);
    // With nothing to call, the result is a default value, 0 for int; the void handler below
    // simply returns.
    EXPECT_EQ(empty(1), 0) << "an empty handler does nothing and gives a default result";
    H emptyVoid;
    emptyVoid(1);
}

TEST(Handler, RemoveByEqualHandlerTakesExactlyThatOne)
{
    Objects o;
    std::vector<H> list{H(&o.L1, &Listener::OnA), H(&o.L2, &Listener::OnA), H(&o.L1, &Listener::OnB)};
    // The search uses a newly built handler, not the stored one, and finds the second entry by
    // equality alone.
    auto it = std::find(list.begin(), list.end(), H(&o.L2, &Listener::OnA));
    ASSERT_NE(it, list.end());
    list.erase(it);
    for (auto& h : list) h(0);
    EXPECT_EQ(o.Seen, (std::vector<std::string>{"A0", "B0"}));
    // Both listeners would write "A0", so the list of entries cannot tell which handler was
    // erased. The target shows that the one bound to L1 is still there.
    EXPECT_EQ(list[0].Target(), &o.L1);
}

} // namespace
} // namespace rp::test
