// rhythmpad-tool: content and operator commands. Each command group registers itself here; a
// command that fails prints its reason to standard error and throws CLI::RuntimeError(code).

#include <CLI/CLI.hpp>

#include "platform/program/CommandLine.h"
#include "tool/ApiCommand.h"
#include "tool/ScoreCommand.h"
#include "tool/TablesCommand.h"

int main(int argc, char** argv)
{
    CLI::App app{"rhythmpad content and operator tool"};
    app.require_subcommand(1);
    rp::RegisterTablesCommands(app);
    rp::RegisterScoreCommands(app);
    rp::RegisterApiCommands(app);
    rp::AddVersionFlag(app, "rhythmpad-tool");
    if (auto done = rp::ParseCommandLine(app, "rhythmpad-tool", argc, argv)) return *done;
    return 0;
}
