/*
 * Turns a JSON file into field values on the built scene, in two passes. ReadAppConfig yields an
 * object or an error text. ApplyAppConfig then resolves each node path and field name, tries the
 * value on a throwaway component and queues the real setter. The queue runs only after the whole
 * config has passed, so an error returned from inside the loops leaves the scene untouched.
 */
#include "app/AppConfig.h"
#include "engine/JsonLimits.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

namespace rp {

namespace {

// Registered type names are the class names without the namespace.
std::string TypeNameOf(const Component& c)
{
    // typeid on the reference gives the class of the actual object, not Component. The cut is made
    // after the last "::", so "rp::HttpComponent" becomes "HttpComponent", the form the registry
    // knows.
    std::string name = detail::DemangledName(typeid(c).name());
    if (auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

} // namespace

tl::expected<nlohmann::json, std::string> ReadAppConfig(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return tl::unexpected("cannot read the config file " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = ParseJsonLimited(text.str());
    nlohmann::json& config = parsed.Value;
    if (!parsed.Ok()) return tl::unexpected("the config file " + file.string() + " is not JSON");
    // Valid JSON can still be a list or a bare number, which has no node names to walk.
    if (!config.is_object())
        return tl::unexpected("the config file " + file.string() + " must hold an object of node names");
    return config;
}

tl::expected<void, std::string> ApplyAppConfig(Node& entry, const nlohmann::json& config,
                                               const ComponentRegistry& registry)
{
    // Tested again because the caller may pass a config that did not come from ReadAppConfig.
    if (!config.is_object()) return tl::unexpected(std::string("the config must be an object of node names"));
    // Every value is checked before the first one is set.
    std::vector<std::function<void()>> sets;
    for (const auto& [nodePath, fields] : config.items()) {
        Node* node = entry.Find(nodePath);
        if (!node) return tl::unexpected("config: the scene has no node " + nodePath);
        if (!fields.is_object()) return tl::unexpected("config: " + nodePath + " must hold an object of fields");
        for (const auto& [fieldName, value] : fields.items()) {
            Component* target = nullptr;
            const detail::FieldEntry* field = nullptr;
            // The first component in the node's order that has the field takes the value. If two
            // components share a field name, the later one cannot be reached from the config.
            for (const auto& c : node->Components()) {
                const ComponentType* type = registry.Find(TypeNameOf(*c));
                if (const detail::FieldEntry* f = type ? type->FindField(fieldName) : nullptr) {
                    target = c.get();
                    field = f;
                    break;
                }
            }
            const std::string where = nodePath + "." + fieldName;
            if (!field) return tl::unexpected("config: no component of " + nodePath + " has the field " + fieldName);
            // A reference field would need a scene object, which a JSON value cannot supply.
            if (field->IsRef || !field->Set)
                return tl::unexpected("config: " + where +
                                      " refers to scene objects and cannot be set from the config");
            // A trial on a fresh instance finds a bad value before anything changes.
            if (const ComponentType* type = registry.Find(TypeNameOf(*target)); type && type->Create) {
                auto trial = type->Create();
                // A setter reports an unsuitable value by throwing; here that becomes an error
                // naming the node, the field and the value.
                try {
                    field->Set(*trial, value);
                } catch (const std::exception& e) {
                    return tl::unexpected("config: " + where + " cannot take " + value.dump() + ": " + e.what());
                }
            }
            // The value is copied into the setter, while the field and component are held as plain
            // pointers. That is enough because the queue is run and dropped before this function
            // returns.
            sets.push_back([field, target, value] { field->Set(*target, value); });
        }
    }
    // The JSON object keeps its keys sorted, so the setters run in key order and not in file
    // order: with "Http" written before "Event", the fields of "Event" are still set first.
    for (auto& set : sets) set();
    return {};
}

} // namespace rp
