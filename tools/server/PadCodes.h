#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rp::server {

class Database;

// The practice pads the server knows: only their codes bind to an account.

// Letters, digits, '-', '_' and ':', 1 to 32 of them.
bool ValidPadCode(const std::string& code);
bool PadKnown(Database& db, const std::string& code);
// Adds a known code; false when it was known already.
bool AddPad(Database& db, const std::string& code, int64_t now);
std::vector<std::string> KnownPads(Database& db);

} // namespace rp::server
