// The GL probe runs in a child process and answers by its exit code: the window process then
// loads a GL driver only to draw with it.

#include "engine/render/GlProbe.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

namespace rp {
namespace {

// The letters LLVM alone prove nothing: the AMD hardware driver names it too, so the match has to
// be on the rasteriser's own name. An empty or null name counts as hardware.
TEST(GlProbe, KnowsTheRasterisersThatDrawOnTheProcessor)
{
    struct Case {
        const char* Renderer;
        bool Software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa DRI swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareGlRenderer(c.Renderer), c.Software) << (c.Renderer ? c.Renderer : "null");
}

class GlProbeChild : public ::testing::Test {
protected:
    std::filesystem::path Script(const std::string& name, const std::string& body)
    {
        const auto path = mDir.Path() / name;
        // The stream is a temporary, so the file is closed at the end of this statement. A script
        // still open for writing could fail to start.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    test::ScratchDir mDir{"rp-glprobe"};
};

// Exit code 0 means hardware and 10 software; another code, death by a signal or a missing program
// all give Unknown. The first two scripts answer differently without the argument, so leaving it
// out fails the test.
TEST_F(GlProbeChild, ReadsTheChildsAnswerAndAnythingElseIsUnknown)
{
    // The child is asked with the probe's own argument.
    EXPECT_EQ(ProbeGlInChild(Script("hw", "[ \"$1\" = --probe-gl ] && exit 0; exit 11")), GlKind::Hardware);
    EXPECT_EQ(ProbeGlInChild(Script("sw", "[ \"$1\" = --probe-gl ] && exit 10; exit 0")), GlKind::Software);
    EXPECT_EQ(ProbeGlInChild(Script("fails", "exit 11")), GlKind::Unknown);
    EXPECT_EQ(ProbeGlInChild(Script("crashes", "kill -SEGV $$")), GlKind::Unknown);
    EXPECT_EQ(ProbeGlInChild(mDir.Path() / "missing"), GlKind::Unknown);
}

TEST_F(GlProbeChild, AChildThatHangsIsGivenUpInTime)
{
    const auto start = std::chrono::steady_clock::now();
    // With exec, sleep replaces the shell, so ending the child leaves no sleeping process behind.
    // It would run 30 s, well past the 10 s limit.
    EXPECT_EQ(ProbeGlInChild(Script("hangs", "exec sleep 30")), GlKind::Unknown);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

} // namespace
} // namespace rp
