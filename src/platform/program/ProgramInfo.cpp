/*
 * Builds the program's version line from two constants defined elsewhere.
 */
#include "platform/program/ProgramInfo.h"

namespace rp {

std::string VersionText(const std::string& programName)
{
    return programName + " " + kProgramVersion + " (commit " + kProgramCommit + ")";
}

} // namespace rp
