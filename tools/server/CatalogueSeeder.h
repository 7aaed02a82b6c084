#pragma once

#include "server/Database.h"
#include "server/ServerConfig.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace rp::server {

// Imports the demo catalogue (content/server/catalogue.json and the files it names) into an empty database.
class CatalogueSeeder {
public:
    CatalogueSeeder(Database& db, const ServerConfig& config) : mDb(db), mConfig(config) {}

    // True when the catalogue is present afterwards; false with a message when the sources are broken.
    bool SeedIfEmpty(std::string& error);

    // Expands a written drum part ("R4 L4 R8 L8 | X>2 -2") into score JSON; none with a message on a bad token.
    static std::optional<nlohmann::ordered_json> ScoreFromPattern(const nlohmann::json& song, std::string& error);

private:
    Database& mDb;
    const ServerConfig& mConfig;
};

} // namespace rp::server
