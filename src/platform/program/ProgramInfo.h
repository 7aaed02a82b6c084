#pragma once

#include <string>

namespace rp {

// The project's version and the commit the build was made from (the build writes both).
extern const char* const kProgramVersion;
extern const char* const kProgramCommit;

// "NAME 0.1.0 (commit 1a2b3c4d5e)": what every program's --version prints.
std::string VersionText(const std::string& programName);

} // namespace rp
