#pragma once

#include <string>
#include <vector>

#include <tl/expected.hpp>

namespace rp {

class AutomationDriver;

// `type-output PATH PROGRAM [ARGS...]`: runs PROGRAM (looked up on PATH, no shell) and types
// what it printed, without the trailing line break, into the field at PATH, e.g. the code a
// registration got: `type-output UIRegForm/InputCode rhythmpad-server admin sms-code --data D 13800000000`.
void RegisterProgramVerbs(AutomationDriver& driver);

// The program's standard output; an error when it cannot start, runs longer than
// `timeoutSeconds` (it is then killed) or does not exit with 0.
[[nodiscard]] tl::expected<std::string, std::string> RunProgramOutput(const std::vector<std::string>& argv,
                                                                      double timeoutSeconds);

} // namespace rp
