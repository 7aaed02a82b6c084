#pragma once

#include <CLI/CLI.hpp>

namespace rp {

// `score convert IN.json`, `score encrypt IN OUT`, `score decrypt IN`,
// `score from-midi IN.mid OUT.json [--map FILE] [--parts hands|all] [--accent V] [--grid G]
// [--max-move-ms MS]` and `score render IN.json OUT.png`.
void RegisterScoreCommands(CLI::App& app);

} // namespace rp
