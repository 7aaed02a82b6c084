// The input checks of the log-on, registration and reset forms: which tip the first failing
// check shows, in the forms' order, and that inputs passing every check show none.

#include "account/AccountChecks.h"
#include "account/AccountTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rp {
namespace {

using T = AccountTexts;

// Runs a table of form inputs through CheckRegistration, CheckReset and CheckPhoneLogOn and
// compares the returned tip with the expected one. A row usually starts from the default inputs,
// which pass all three checks, and With changes just the fields the row is about, so a tip can be
// traced to that change. Rows that break two fields at once pin the order of the checks.
struct Inputs {
    std::string Mobile = "13800000000", Nick = "小鼓手", Code = "123456", Pwd = "secret", Verify = "secret";
};

struct Case {
    const char* Name;
    Inputs In;
    // Expected tips: registration, reset, mobile log-on (nullptr: every check passes).
    const char* Reg;
    const char* Reset;
    const char* LogOn;
};

// Takes a plain function pointer, so the lambdas in the table must not capture. The change is made
// on a fresh object, so no row affects another.
Inputs With(void (*change)(Inputs&))
{
    Inputs in;
    change(in);
    return in;
}

TEST(AccountChecksTest, EachFormShowsTheTipOfItsFirstFailingCheck)
{
    // For example, an empty nickname and code give NickTip on registration, CodeTip on reset,
    // which takes no nickname, and no tip on log-on, which takes neither.
    const Case cases[] = {
        {"all good", {}, nullptr, nullptr, nullptr},
        {"eleven spaces pass the length check", With([](Inputs& i) { i.Mobile = "           "; }), nullptr, nullptr,
         nullptr},
        {"ten digits", With([](Inputs& i) { i.Mobile = "1380000000"; }), T::MobileTip, T::MobileTip, T::MobileTip},
        {"characters, not bytes", With([](Inputs& i) { i.Mobile = "一二三四五"; }), T::MobileTip, T::MobileTip,
         T::MobileTip},
        {"mobile before everything", Inputs{"1", "", "", "", ""}, T::MobileTip, T::MobileTip, T::MobileTip},
        {"nickname empty", With([](Inputs& i) { i.Nick = ""; }), T::NickTip, nullptr, nullptr},
        {"nickname before code", With([](Inputs& i) { i.Nick = i.Code = ""; }), T::NickTip, T::CodeTip, nullptr},
        {"code empty", With([](Inputs& i) { i.Code = ""; }), T::CodeTip, T::CodeTip, nullptr},
        {"code before password", With([](Inputs& i) { i.Code = i.Pwd = ""; }), T::CodeTip, T::CodeTip, T::PwdTip},
        {"password empty", With([](Inputs& i) { i.Pwd = ""; }), T::PwdTip, T::PwdTip, T::PwdTip},
        {"five characters", With([](Inputs& i) { i.Pwd = i.Verify = "12345"; }), T::PwdShort, T::PwdShort, nullptr},
        {"six characters", With([](Inputs& i) { i.Pwd = i.Verify = "123456"; }), nullptr, nullptr, nullptr},
        {"six CJK characters are six", With([](Inputs& i) { i.Pwd = i.Verify = "节奏打鼓练习"; }), nullptr, nullptr,
         nullptr},
        {"short before confirmation", With([](Inputs& i) {
             // Breaks both the length and the confirmation; PwdShort as the result shows that the
             // length comes first.
             i.Pwd = "12345";
             i.Verify = "";
         }),
         T::PwdShort, T::PwdShort, nullptr},
        {"confirmation empty", With([](Inputs& i) { i.Verify = ""; }), T::VerifyTip, T::VerifyTip, nullptr},
        {"confirmation differs", With([](Inputs& i) { i.Verify = "secreT"; }), T::PwdDiffer, T::PwdDiffer, nullptr},
    };
    auto text = [](const std::optional<std::string>& tip) { return tip ? *tip : std::string("(none)"); };
    // A null pointer must be tested before a string is built from it. Both helpers use the same
    // "(none)", so two absent tips compare equal.
    auto want = [](const char* tip) { return tip ? std::string(tip) : std::string("(none)"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Inputs& in = c.In;
        EXPECT_EQ(text(CheckRegistration(in.Mobile, in.Nick, in.Code, in.Pwd, in.Verify)), want(c.Reg));
        EXPECT_EQ(text(CheckReset(in.Mobile, in.Code, in.Pwd, in.Verify)), want(c.Reset));
        // The log-on does not look at the length: "12345" passes here and gives PwdShort in the
        // other two.
        EXPECT_EQ(text(CheckPhoneLogOn(in.Mobile, in.Pwd)), want(c.LogOn));
    }
}

} // namespace
} // namespace rp
