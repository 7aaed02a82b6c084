#pragma once
// Whether the machine's GL draws on the processor, asked in a child process: a GL driver once
// loaded stays mapped for the rest of the run (Mesa's software rasteriser keeps LLVM, some 50 MB),
// so the window process loads it only when it will draw with it.

#include <filesystem>

namespace rp {

enum class GlKind { Unknown, Hardware, Software };

// The argument that makes a program run the probe instead of itself (see RunGlProbe).
inline constexpr const char* kGlProbeArgument = "--probe-gl";

// Runs `program kGlProbeArgument` and reads its answer; Unknown when it cannot tell in time.
GlKind ProbeGlInChild(const std::filesystem::path& program);

// The child's side: opens a hidden GL window, reads the driver's renderer string and returns the
// exit code that ProbeGlInChild reads. A program calls it when its first argument is the probe's.
int RunGlProbe();

// True for the renderer strings of GL drivers that rasterise in software.
bool IsSoftwareGlRenderer(const char* rendererString);

} // namespace rp
