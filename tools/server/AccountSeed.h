#pragma once

#include "server/Database.h"

#include <nlohmann/json.hpp>

namespace rp::server {

// Creates the demo account of the catalogue (mobile, password, nickname, points, passed songs).
void SeedDemoAccount(Database& db, const nlohmann::json& demo, int64_t now);

} // namespace rp::server
