#pragma once

#include "server/ServerConfig.h"

#include <CLI/CLI.hpp>

namespace rp::server {

// The server's flags, each of which is also a key of its settings file (--config FILE): lines of
// "name = value" with the long flags' names (TOML), or one JSON object of the same names.
// Flags given on the command line win over the file.
void AddServerOptions(CLI::App& app, ServerConfig& config, bool& quiet);

// Reads a settings file as TOML, or as JSON when it starts with "{".
class ServerConfigFile : public CLI::ConfigTOML {
public:
    std::vector<CLI::ConfigItem> from_config(std::istream& input) const override;
};

} // namespace rp::server
