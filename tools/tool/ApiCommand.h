#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rp {

// `api CALL [Field=value ...] [--server URL] [--user-id N]`: sends one web API call through the
// app's own pipeline and prints the request as sent and the reply record as JSON.
void RegisterApiCommands(CLI::App& app);

struct ApiCallOptions {
    std::string Call;
    std::vector<std::string> Fields; // "Name=value", wire names of the record
    std::string Server = "http://127.0.0.1:8686";
    int UserId = 0; // fills the record's user id unless a field gives it
    int TimeoutSeconds = 60;
};

// 0 on a reply read into its record, 1 on a usage or transport error, 2 on a reply with an error
// or one that cannot be read. Errors go to `err`.
int RunApiCall(const ApiCallOptions& options, std::ostream& out, std::ostream& err);

// The names of every call, in catalogue order.
std::vector<std::string> ApiCallNames();

} // namespace rp
