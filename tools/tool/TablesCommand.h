#pragma once

#include <CLI/CLI.hpp>

namespace rp {

// `tables build --source DIR --out DIR` and `tables dump FILE [--table NAME]`.
void RegisterTablesCommands(CLI::App& app);

} // namespace rp
