#pragma once

#include "server/Database.h"

#include <string>
#include <vector>

namespace rp::server {

// The schema steps in the dialect of one backend, written once and translated for the other.
std::vector<std::string> MigrationSteps(Database::Dialect dialect);

// One step's text for PostgreSQL: 64-bit integers, identity ids and double precision reals.
std::string ToPostgres(std::string_view sqliteText);

} // namespace rp::server
