// Every request record is a listed call that names its reply record; the list is read from the
// request headers, so writing a record is all it takes to list it.

#include "network/protos/ProtoCatalog.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace rp::test {
namespace {

// Checks the catalogue of web calls from both ends: the real request records are walked with
// ForEachProto, and the CMake script that writes the list is run on small made-up headers. In the
// walk, each record must name a reply type whose reader turns an absent reply into exactly one
// record. Between the two, EachMember is checked for the order in which it visits a reply's
// members.
TEST(WebCalls, EveryRequestNamesAReplyRecordThatReadsAnEmptyReplyIntoOneRecord)
{
    std::vector<std::string> unpaired;
    std::set<std::string> names;
    ForEachProto([&]<class P>(const char* name) {
        names.insert(name);
        // The branch must be decided at compile time, since P::Reply does not compile for a record
        // without one. Such names are collected, so a single failure lists them all.
        if constexpr (!PairedWithReply<P>) {
            unpaired.push_back(name);
        } else {
            using R = typename P::Reply;
            int records = 0;
            R::GetEntity(std::nullopt, [&](const R&) { ++records; });
            EXPECT_EQ(records, 1) << name;
        }
    });
    EXPECT_EQ(unpaired, std::vector<std::string>{}) << "each request record needs using Reply = its reply record";
    // The records of every request header are there.
    for (const char* record : {"InitProto", "CourseLevelProto", "GameListProto", "StoreListProto", "UserGetinfoProto"})
        EXPECT_EQ(names.count(record), 1u) << record;
}

TEST(WebCalls, TheStatusMembersComeFirstAndEachMemberOnce)
{
    std::vector<std::string> members;
    RetSmsProto sms;
    reply::EachMember(sms, [&](const char* name, const auto&) { members.emplace_back(name); });
    EXPECT_EQ(members, (std::vector<std::string>{"IsSuccess", "MsgCode", "SmsCode"}));
    members.clear();
    // This reply has no status members, so only its own two are visited.
    RetGameRecordTotalProto total;
    reply::EachMember(total, [&](const char* name, const auto&) { members.emplace_back(name); });
    EXPECT_EQ(members, (std::vector<std::string>{"TotalHits", "TotalTime"}));
}

// The list maker on small request headers.
TEST(WebCalls, TheListIsReadFromTheHeaders)
{
    // Expect is looked for in the written list when ExitCode is 0, and in the program's output
    // otherwise.
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Headers; // file name, text
        int ExitCode;
        std::string Expect; // a line of the list, or of the error
    };
    // In the first case BProtos.h is passed first, yet its record comes last: headers are ordered
    // by name, and records keep their order within a header. Second also shows that a declaration
    // may run over two lines.
    const std::vector<Case> cases = {
        {"records of two headers, in header order",
         {{"BProtos.h", "struct Late : PostProto<Late> {\n    using Reply = R;\n};\n"},
          {"AProtos.h", "struct First : GetProto<First> {};\nstruct Second :\n    PostProto<Second> {};\n"}},
         0,
         "#define RP_FOR_EACH_WEB_CALL(X) \\\n  X(First) \\\n  X(Second) \\\n  X(Late)\n"},
        {"includes of every header",
         {{"AProtos.h", "struct A : PostProto<A> {};\n"}},
         0,
         "#include \"network/protos/AProtos.h\"\n"},
        {"a record on another's base",
         {{"AProtos.h", "struct A : PostProto<B> {};\n"}},
         1,
         "A derives from the record base of B"},
        {"a record declared twice",
         {{"AProtos.h", "struct A : PostProto<A> {};\n"}, {"BProtos.h", "struct A : GetProto<A> {};\n"}},
         1,
         "A is declared twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ScratchDir dir("rp-web-calls");
        // The paths are joined with commas into one argument, with no comma before the first.
        std::string headers;
        for (const auto& [file, text] : c.Headers)
            headers += (headers.empty() ? "" : ",") + dir.Write("src/network/protos/" + file, text).string();
        const auto out = dir / "WebCallList.h";
        // CMake needs the definitions ahead of -P, or the script does not see them.
        const ProgramRun run = RunProgram(RP_CMAKE, {"-DSRC=" + (dir / "src").string(), "-DOUT=" + out.string(),
                                                     "-DHEADERS=" + headers, "-P", RP_LIST_WEB_CALLS});
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        // The list is read only after a success; a failed run is judged by its message alone.
        if (c.ExitCode == 0)
            EXPECT_NE(ReadFile(out).find(c.Expect), std::string::npos) << ReadFile(out);
        else
            EXPECT_NE(run.Output.find(c.Expect), std::string::npos) << run.Output;
    }
}

} // namespace
} // namespace rp::test
