#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <tl/expected.hpp>

namespace rp {

class Node;
class ComponentRegistry;

// A node tree described in JSON, instanced as many times as needed (each instance is a fresh
// copy). A node:
//   {"name": "Panel", "active": true,
//    "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0],
//             "sizeDelta": [0, 0], "localPosition": [0, 0, 0], "localScale": [1, 1, 1], "localRotation": [0, 0, 0]},
//    "components": [{"type": "UIMainForm", "enabled": true, "fields": {"BgmName": "x", "Target": {"ref": "Img"}}}],
//    "children": [ ...nodes... ]}
// Only "name" is required. Errors name the source and the place (line/column for bad JSON, the
// node path and component or field otherwise).
class Template {
public:
    [[nodiscard]] static tl::expected<Template, std::string> Load(std::string_view jsonText,
                                                                  std::string source = "<memory>");
    [[nodiscard]] static tl::expected<Template, std::string> LoadFile(const std::filesystem::path& file);
    [[nodiscard]] static tl::expected<Template, std::string> FromJson(nlohmann::json tree,
                                                                      std::string source = "<memory>");

    // Builds a copy of the tree under `parent` (a scene root of the parent's World, or of
    // World::Current(), when null): every node and component is created in document order, the
    // fields are set, the references resolved, and only then do Awake/OnEnable run, in the same
    // document order (node components before its children), if the root ends up active. On error
    // nothing is left behind and no hook has run. Uses the World's registry unless one is given.
    [[nodiscard]] tl::expected<Node*, std::string> Instantiate(Node* parent = nullptr) const;
    [[nodiscard]] tl::expected<Node*, std::string> Instantiate(Node* parent, const ComponentRegistry& registry) const;

    // The checks that need the registry (component types and field names), without building
    // anything, so a loader can refuse a template that could never be instanced. The error names
    // the source, the node path and the component.
    [[nodiscard]] tl::expected<void, std::string> Check(const ComponentRegistry& registry) const;

    const std::string& Source() const { return *mSource; }
    std::string Name() const;
    const nlohmann::json& Json() const { return *mTree; }

    struct Plan;

private:
    struct Compiled;

    Template(std::shared_ptr<const nlohmann::json> tree, std::shared_ptr<const std::string> source);
    // The tree worked out against a registry once (types found, fields looked up, values converted,
    // reference paths read) and kept until the registry changes; shared by copies of the template.
    tl::expected<std::shared_ptr<const Plan>, std::string> PlanFor(const ComponentRegistry& registry) const;

    std::shared_ptr<const nlohmann::json> mTree;
    std::shared_ptr<const std::string> mSource;
    std::shared_ptr<Compiled> mCompiled;
};

} // namespace rp
