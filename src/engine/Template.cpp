#include "engine/Template.h"

#include <fstream>
#include <sstream>

#include "engine/ComponentRegistry.h"
#include "engine/MathJson.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp {

using nlohmann::json;

namespace {

constexpr int kMaxDepth = 256;

// nlohmann messages start with "[json.exception.type_error.302] "; the rest reads well alone.
std::string CleanMessage(std::string_view what) {
    if (!what.empty() && what[0] == '[') {
        size_t end = what.find("] ");
        if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

std::string ChildPath(const std::string& parentPath, const json& node) {
    std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                           ? node["name"].get<std::string>()
                           : std::string("?");
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// A scale written with two values (or without "z") keeps a depth scale of 1, not 0.
Vector3 ScaleOf(const json& v) {
    Vector3 s = v.get<Vector3>();
    if ((v.is_array() && v.size() == 2) || (v.is_object() && !v.contains("z"))) s.z = 1;
    return s;
}

// Checks the shape of a node tree, so instancing only meets errors that depend on the registry.
std::string ValidateNode(const json& node, const std::string& path, int depth) {
    if (depth > kMaxDepth) return "node " + Quote(path) + ": nested too deeply";
    if (!node.is_object()) return "node " + Quote(path) + ": a node must be an object";
    for (auto& [key, value] : node.items()) {
        if (!key.empty() && key[0] == '_') continue;  // notes for authors
        if (key == "name") {
            if (!value.is_string()) return "node " + Quote(path) + ": \"name\" must be a text";
        } else if (key == "active") {
            if (!value.is_boolean()) return "node " + Quote(path) + ": \"active\" must be true or false";
        } else if (key == "rect") {
            if (!value.is_object()) return "node " + Quote(path) + ": \"rect\" must be an object";
            RectTransform r;
            for (auto& [rk, rv] : value.items()) {
                try {
                    if (rk == "anchorMin") r.anchorMin = rv.get<Vector2>();
                    else if (rk == "anchorMax") r.anchorMax = rv.get<Vector2>();
                    else if (rk == "pivot") r.pivot = rv.get<Vector2>();
                    else if (rk == "anchoredPosition") r.anchoredPosition = rv.get<Vector2>();
                    else if (rk == "sizeDelta") r.sizeDelta = rv.get<Vector2>();
                    else if (rk == "localPosition") r.localPosition = rv.get<Vector3>();
                    else if (rk == "localScale") r.localScale = ScaleOf(rv);
                    else if (rk == "localRotation") r.localRotation = rv.get<Vector3>();
                    else return "node " + Quote(path) + ": unknown rect value " + Quote(rk);
                } catch (const std::exception& e) {
                    return "node " + Quote(path) + ": rect value " + Quote(rk) + ": " + CleanMessage(e.what());
                }
            }
        } else if (key == "components") {
            if (!value.is_array()) return "node " + Quote(path) + ": \"components\" must be a list";
            for (size_t i = 0; i < value.size(); ++i) {
                const json& c = value[i];
                std::string where = "node " + Quote(path) + ", component #" + std::to_string(i + 1);
                if (!c.is_object()) return where + ": a component must be an object";
                if (!c.contains("type") || !c["type"].is_string()) return where + ": \"type\" (a text) is missing";
                where += " " + Quote(c["type"].get<std::string>());
                for (auto& [ck, cv] : c.items()) {
                    if (!ck.empty() && ck[0] == '_') continue;
                    if (ck == "type") continue;
                    if (ck == "enabled") {
                        if (!cv.is_boolean()) return where + ": \"enabled\" must be true or false";
                    } else if (ck == "fields") {
                        if (!cv.is_object()) return where + ": \"fields\" must be an object";
                    } else {
                        return where + ": unknown key " + Quote(ck);
                    }
                }
            }
        } else if (key == "children") {
            if (!value.is_array()) return "node " + Quote(path) + ": \"children\" must be a list";
            for (const json& child : value) {
                std::string err = ValidateNode(child, ChildPath(path, child), depth + 1);
                if (!err.empty()) return err;
            }
        } else {
            return "node " + Quote(path) + ": unknown key " + Quote(key);
        }
    }
    if (!node.contains("name")) return "node " + Quote(path) + ": \"name\" is missing";
    return {};
}

void ApplyRect(const json& node, RectTransform& r) {
    auto it = node.find("rect");
    if (it == node.end()) return;
    // The keys were checked on load, so each one is one of these.
    for (auto& [key, v] : it->items()) {
        if (key == "anchorMin") r.anchorMin = v.get<Vector2>();
        else if (key == "anchorMax") r.anchorMax = v.get<Vector2>();
        else if (key == "pivot") r.pivot = v.get<Vector2>();
        else if (key == "anchoredPosition") r.anchoredPosition = v.get<Vector2>();
        else if (key == "sizeDelta") r.sizeDelta = v.get<Vector2>();
        else if (key == "localPosition") r.localPosition = v.get<Vector3>();
        else if (key == "localScale") r.localScale = ScaleOf(v);
        else if (key == "localRotation") r.localRotation = v.get<Vector3>();
    }
}

// Parses {"ref": "A/B"} (or null) into a path; false when the value is neither.
bool RefPath(const json& v, std::optional<std::string>& out) {
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (v.is_object() && v.size() == 1 && v.contains("ref") && (v["ref"].is_string() || v["ref"].is_null())) {
        if (v["ref"].is_null()) out.reset();
        else out = v["ref"].get<std::string>();
        return true;
    }
    return false;
}

struct PendingRef {
    Ref<Component> Target;
    const detail::FieldEntry* Field;
    const json* Value;
    std::string Where;
};

class Builder {
public:
    Builder(const ComponentRegistry& registry, const std::string& source) : mRegistry(registry), mSource(source) {}

    // Registry-dependent checks, all before anything is made.
    std::string Check(const json& node, const std::string& path) const {
        if (auto it = node.find("components"); it != node.end()) {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& c = (*it)[i];
                const std::string& typeName = c["type"].get_ref<const std::string&>();
                const ComponentType* type = mRegistry.Find(typeName);
                // Messages are only put together when there is one to give.
                auto where = [&] { return "node " + Quote(path) + ", component #" + std::to_string(i + 1); };
                if (!type) return where() + ": unknown component type " + Quote(typeName);
                if (auto f = c.find("fields"); f != c.end()) {
                    for (auto& [name, value] : f->items()) {
                        if (!name.empty() && name[0] == '_') continue;
                        if (!type->FindField(name))
                            return where() + " " + Quote(typeName) + ": unknown field " + Quote(name);
                    }
                }
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            for (const json& child : *it) {
                std::string err = Check(child, ChildPath(path, child));
                if (!err.empty()) return err;
            }
        }
        return {};
    }

    std::string Build(const json& node, Node* n, const std::string& path) {
        try {
            ApplyRect(node, n->Rect());
        } catch (const std::exception& e) {
            return "node " + Quote(path) + ": rect: " + CleanMessage(e.what());
        }
        if (auto it = node.find("components"); it != node.end()) {
            for (size_t i = 0; i < it->size(); ++i) {
                const json& c = (*it)[i];
                const std::string& typeName = c["type"].get_ref<const std::string&>();
                const ComponentType* type = mRegistry.Find(typeName);
                auto where = [&] {
                    return "node " + Quote(path) + ", component #" + std::to_string(i + 1) + " " + Quote(typeName);
                };
                std::unique_ptr<Component> made;
                try {
                    made = type->Create();
                } catch (const std::exception& e) {
                    return where() + ": cannot be created: " + CleanMessage(e.what());
                }
                if (!made) return where() + ": the factory made nothing";
                if (auto e = c.find("enabled"); e != c.end()) made->SetEnabled(e->get<bool>());
                Component* comp = n->AttachComponent(std::move(made));
                if (!comp) return where() + ": cannot be attached";
                if (auto f = c.find("fields"); f != c.end()) {
                    for (auto& [name, value] : f->items()) {
                        if (!name.empty() && name[0] == '_') continue;
                        const detail::FieldEntry* field = type->FindField(name);
                        if (field->IsRef) {
                            mRefs.push_back({Ref<Component>(comp), field, &value, where() + ", field " + Quote(name)});
                            continue;
                        }
                        try {
                            field->Set(*comp, value);
                        } catch (const std::exception& e) {
                            return where() + ", field " + Quote(name) + ": " + CleanMessage(e.what());
                        }
                    }
                }
            }
        }
        if (auto it = node.find("children"); it != node.end()) {
            for (const json& childJson : *it) {
                Node* child = Node::Create(childJson["name"].get<std::string>(), n);
                if (auto a = childJson.find("active"); a != childJson.end()) child->SetActive(a->get<bool>());
                std::string err = Build(childJson, child, ChildPath(path, childJson));
                if (!err.empty()) return err;
            }
        }
        return {};
    }

    std::string ResolveRefs(Node* root) {
        for (auto& r : mRefs) {
            Component* comp = r.Target.Get();
            if (!comp) return r.Where + ": the component was destroyed while building";
            std::vector<Node*> targets;
            std::vector<const json*> items;
            if (r.Field->Many) {
                if (r.Value->is_null()) {
                } else if (!r.Value->is_array()) {
                    return r.Where + ": expected a list of {\"ref\": \"path\"}";
                } else {
                    for (const json& item : *r.Value) items.push_back(&item);
                }
            } else {
                items.push_back(r.Value);
            }
            for (const json* item : items) {
                std::optional<std::string> path;
                if (!RefPath(*item, path)) return r.Where + ": expected {\"ref\": \"path\"}, got " + item->dump();
                if (!path) {
                    targets.push_back(nullptr);
                    continue;
                }
                Node* target = path->empty() ? root : root->Find(*path);
                if (!target) return r.Where + ": no node at " + Quote(*path) + " below the template root";
                targets.push_back(target);
            }
            std::string err = r.Field->SetRefs(*comp, targets);
            if (!err.empty()) return r.Where + ": the node referenced " + err;
        }
        return {};
    }

private:
    const ComponentRegistry& mRegistry;
    const std::string& mSource;
    std::vector<PendingRef> mRefs;
};

// Line and column (1-based) of a byte offset.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return {line, col};
}

}  // namespace

tl::expected<Template, std::string> Template::Load(std::string_view jsonText, std::string source) {
    json tree;
    try {
        tree = json::parse(jsonText, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        // The parser counts the offending byte itself; point at the one before it.
        auto [line, col] = LineColumn(jsonText, e.byte > 0 ? e.byte - 1 : 0);
        std::string what = CleanMessage(e.what());
        if (auto p = what.find(": "); what.rfind("parse error", 0) == 0 && p != std::string::npos)
            what = what.substr(p + 2);
        return tl::unexpected(source + ":" + std::to_string(line) + ":" + std::to_string(col) +
                              ": invalid JSON: " + what);
    }
    return FromJson(std::move(tree), std::move(source));
}

tl::expected<Template, std::string> Template::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return tl::unexpected(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return tl::unexpected(file.string() + ": cannot be read");
    return Load(text.str(), file.string());
}

tl::expected<Template, std::string> Template::FromJson(json tree, std::string source) {
    std::string err = ValidateNode(tree, ChildPath("", tree), 0);
    if (!err.empty()) return tl::unexpected(source + ": " + err);
    return Template(std::make_shared<const json>(std::move(tree)), std::make_shared<const std::string>(std::move(source)));
}

tl::expected<void, std::string> Template::Check(const ComponentRegistry& registry) const {
    Builder builder(registry, Source());
    if (std::string err = builder.Check(*mTree, ChildPath("", *mTree)); !err.empty())
        return tl::unexpected(Source() + ": " + err);
    return {};
}

std::string Template::Name() const { return mTree->value("name", std::string()); }

tl::expected<Node*, std::string> Template::Instantiate(Node* parent) const {
    World* world = parent ? parent->GetWorld() : World::Current();
    if (!world) return tl::unexpected(Source() + ": cannot be instanced: there is no World");
    return Instantiate(parent, world->Registry());
}

tl::expected<Node*, std::string> Template::Instantiate(Node* parent, const ComponentRegistry& registry) const {
    World* world = parent ? parent->GetWorld() : World::Current();
    if (!world) return tl::unexpected(Source() + ": cannot be instanced: there is no World");
    if (parent && parent->IsDestroyed()) return tl::unexpected(Source() + ": cannot be instanced under a destroyed node");
    const json& tree = *mTree;
    const std::string rootPath = ChildPath("", tree);
    Builder builder(registry, Source());
    if (std::string err = builder.Check(tree, rootPath); !err.empty()) return tl::unexpected(Source() + ": " + err);

    // Built inactive, so no hook runs until every field and reference is in place.
    Node* root = Node::Create(tree["name"].get<std::string>(), parent);
    if (!root) return tl::unexpected(Source() + ": cannot be instanced: there is no World");
    root->SetActive(false);
    Ref<Node> rootRef(root);
    std::string err = builder.Build(tree, root, rootPath);
    if (err.empty()) err = builder.ResolveRefs(root);
    if (!err.empty()) {
        if (Node* r = rootRef.Get()) Node::DestroyImmediate(r);
        return tl::unexpected(Source() + ": " + err);
    }
    root->SetActive(tree.value("active", true));
    return root;
}

}  // namespace rp
