#pragma once

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace rp {

// Exit code of a usage error (a wrong flag, a missing or bad value).
constexpr int kUsageError = 2;

// Adds --version (VersionText) to the program's command line.
void AddVersionFlag(CLI::App& app, const std::string& programName);

// Parses the command line the way every program of the project does: --help and --version print
// and give 0; a usage error prints one line, "NAME: what is wrong (see NAME --help)", and gives
// kUsageError. Nothing when the program should go on.
std::optional<int> ParseCommandLine(CLI::App& app, const std::string& programName, int argc, char** argv);

} // namespace rp
