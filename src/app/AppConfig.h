#pragma once
// The user config file: deployment values laid over the main scene's settings once it is built.
//   {"Http": {"WebAccountUrl": "http://10.0.0.2:8686", "IsTest": false}, "Event/FingerEvent": {...}}
// Each key names a node below the entry object (a path), each inner key a field of one of that
// node's components, as the scene file sets it.

#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>
#include <tl/expected.hpp>

namespace rp {

class ComponentRegistry;
class Node;

// Reads and checks the file; an unreadable file or bad JSON is an error naming the file.
[[nodiscard]] tl::expected<nlohmann::json, std::string> ReadAppConfig(const std::filesystem::path& file);

// Sets every field or changes nothing: an unknown node or field, a reference field or a value of
// the wrong type is an error naming it.
[[nodiscard]] tl::expected<void, std::string> ApplyAppConfig(Node& entry, const nlohmann::json& config,
                                                             const ComponentRegistry& registry);

} // namespace rp
