/*
 * Turns JSON into node trees in stages. Loading checks the shape of the tree, PlanFor checks it
 * against a registry and compiles it into a Plan, and Instantiate has a Builder create nodes and
 * components from that plan and then connect their references. Each stage leans on the one before:
 * compiling looks up types and fields without testing for null, and building finds components by
 * the numbers compiling gave them. Helpers report errors as strings, where empty means success,
 * and the public calls put the source name in front.
 */
#include "engine/Template.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

#include "engine/ComponentRegistry.h"
#include "engine/MathJson.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp {

using nlohmann::json;

namespace {

// The root has depth 0, so a node at depth 256 passes and one at 257 is refused. The later
// recursive walks have no limit of their own and depend on this one.
constexpr int kMaxDepth = 256;

// nlohmann messages start with "[json.exception.type_error.302] "; the rest reads well alone.
std::string CleanMessage(std::string_view what)
{
    // "[json.exception.type_error.302] type must be string" becomes "type must be string". Text
    // without a closing "] " is left as it is.
    if (!what.empty() && what[0] == '[') {
        size_t end = what.find("] ");
        if (end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

std::string Quote(std::string_view s)
{
    return "'" + std::string(s) + "'";
}

std::string ChildPath(const std::string& parentPath, const json& node)
{
    // Called on nodes that are not validated yet, so anything without a usable name becomes "?"
    // instead of throwing. A child "B" under "A" gives "A/B".
    std::string name = node.is_object() && node.contains("name") && node["name"].is_string()
                           ? node["name"].get<std::string>()
                           : std::string("?");
    return parentPath.empty() ? name : parentPath + "/" + name;
}

// A scale written with two values (or without "z") keeps a depth scale of 1, not 0.
Vector3 ScaleOf(const json& v)
{
    Vector3 s = v.get<Vector3>();
    // [2, 3] ends as (2, 3, 1), while [2, 3, 0] keeps its explicit 0.
    if ((v.is_array() && v.size() == 2) || (v.is_object() && !v.contains("z"))) s.z = 1;
    return s;
}

// Checks the shape of a node tree, so instancing only meets errors that depend on the registry.
std::string ValidateNode(const json& node, const std::string& path, int depth)
{
    if (depth > kMaxDepth) return "node " + Quote(path) + ": nested too deeply";
    if (!node.is_object()) return "node " + Quote(path) + ": a node must be an object";
    for (auto& [key, value] : node.items()) {
        if (!key.empty() && key[0] == '_') continue; // notes for authors
        if (key == "name") {
            if (!value.is_string()) return "node " + Quote(path) + ": \"name\" must be a text";
        } else if (key == "active") {
            if (!value.is_boolean()) return "node " + Quote(path) + ": \"active\" must be true or false";
        } else if (key == "rect") {
            if (!value.is_object()) return "node " + Quote(path) + ": \"rect\" must be an object";
            // A scratch rect: the values are converted only to see whether they throw, then
            // dropped. The key names must match those in ApplyRect, which passes over a key it
            // does not know without an error.
            RectTransform r;
            for (auto& [rk, rv] : value.items()) {
                try {
                    if (rk == "anchorMin")
                        r.anchorMin = rv.get<Vector2>();
                    else if (rk == "anchorMax")
                        r.anchorMax = rv.get<Vector2>();
                    else if (rk == "pivot")
                        r.pivot = rv.get<Vector2>();
                    else if (rk == "anchoredPosition")
                        r.anchoredPosition = rv.get<Vector2>();
                    else if (rk == "sizeDelta")
                        r.sizeDelta = rv.get<Vector2>();
                    else if (rk == "localPosition")
                        r.localPosition = rv.get<Vector3>();
                    else if (rk == "localScale")
                        r.localScale = ScaleOf(rv);
                    else if (rk == "localRotation")
                        r.localRotation = rv.get<Vector3>();
                    else
                        return "node " + Quote(path) + ": unknown rect value " + Quote(rk);
                } catch (const std::exception& e) {
                    return "node " + Quote(path) + ": rect value " + Quote(rk) + ": " + CleanMessage(e.what());
                }
            }
        } else if (key == "components") {
            if (!value.is_array()) return "node " + Quote(path) + ": \"components\" must be a list";
            for (size_t i = 0; i < value.size(); ++i) {
                const json& c = value[i];
                // Components are numbered from 1 in messages, so index 0 reads "component #1". The
                // type name is added once it is known to be a text.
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
                // The first error ends the whole walk; it already names the full path of the
                // child, so it is passed up unchanged.
                std::string err = ValidateNode(child, ChildPath(path, child), depth + 1);
                if (!err.empty()) return err;
            }
        } else {
            return "node " + Quote(path) + ": unknown key " + Quote(key);
        }
    }
    // The loop sees only keys that are present, so the one required key needs its own test. The
    // path in this message ends in "?", as ChildPath found no name either.
    if (!node.contains("name")) return "node " + Quote(path) + ": \"name\" is missing";
    return {};
}

void ApplyRect(const json& node, RectTransform& r)
{
    // Values that are not given keep what r holds already. CompileNode passes a new rect, so those
    // are the defaults of RectTransform.
    auto it = node.find("rect");
    if (it == node.end()) return;
    // The keys were checked on load, so each one is one of these.
    for (auto& [key, v] : it->items()) {
        if (key == "anchorMin")
            r.anchorMin = v.get<Vector2>();
        else if (key == "anchorMax")
            r.anchorMax = v.get<Vector2>();
        else if (key == "pivot")
            r.pivot = v.get<Vector2>();
        else if (key == "anchoredPosition")
            r.anchoredPosition = v.get<Vector2>();
        else if (key == "sizeDelta")
            r.sizeDelta = v.get<Vector2>();
        else if (key == "localPosition")
            r.localPosition = v.get<Vector3>();
        else if (key == "localScale")
            r.localScale = ScaleOf(v);
        else if (key == "localRotation")
            r.localRotation = v.get<Vector3>();
    }
}

// Parses {"ref": "A/B"} (or null) into a path; false when the value is neither.
bool RefPath(const json& v, std::optional<std::string>& out)
{
    // A plain null and {"ref": null} mean the same: the reference is valid and has no target. That
    // differs from returning false, which makes the caller report an error.
    if (v.is_null()) {
        out.reset();
        return true;
    }
    // The size test refuses extra keys, so {"ref": "A", "x": 1} is an error and "x" is not
    // silently ignored.
    if (v.is_object() && v.size() == 1 && v.contains("ref") && (v["ref"].is_string() || v["ref"].is_null())) {
        if (v["ref"].is_null())
            out.reset();
        else
            out = v["ref"].get<std::string>();
        return true;
    }
    return false;
}

// Registry-dependent checks of a whole tree, all before anything is made or converted.
std::string CheckNode(const ComponentRegistry& registry, const json& node, const std::string& path)
{
    // Reads the JSON without testing its types, which holds only for a tree that ValidateNode has
    // accepted.
    if (auto it = node.find("components"); it != node.end()) {
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            const std::string& typeName = c["type"].get_ref<const std::string&>();
            const ComponentType* type = registry.Find(typeName);
            // Messages are only put together when there is one to give.
            auto where = [&] { return "node " + Quote(path) + ", component #" + std::to_string(i + 1); };
            if (!type) return where() + ": unknown component type " + Quote(typeName);
            if (auto f = c.find("fields"); f != c.end()) {
                for (auto& [name, value] : f->items()) {
                    if (!name.empty() && name[0] == '_') continue;
                    // Only the field's name is checked here. Whether the value fits shows when
                    // CompileNode converts it or, for fields read from JSON each time, when
                    // Builder sets it.
                    if (!type->FindField(name))
                        return where() + " " + Quote(typeName) + ": unknown field " + Quote(name);
                }
            }
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        for (const json& child : *it) {
            std::string err = CheckNode(registry, child, ChildPath(path, child));
            if (!err.empty()) return err;
        }
    }
    return {};
}

} // namespace

// Everything an instance needs, resolved once: building one walks this instead of the JSON.
struct Template::Plan {
    // A field whose value is known from the document alone. References go into RefField instead,
    // because their targets exist only once the whole instance is built.
    struct Field {
        const detail::FieldEntry* Entry;
        std::shared_ptr<const void> Value; // converted; null when the entry reads the JSON each time
        const json* Json;
        std::string Name;
    };
    struct Component {
        const ComponentType* Type;
        int Enabled; // -1: as the factory made it
        std::vector<Field> Fields;
        // Tells Builder whether it has to remember the component for ResolveRefs.
        bool HasRefs = false;
        std::string Where; // "node 'A/B', component #1 'Type'"
    };
    struct Node {
        std::string Name;
        int Active; // -1: as created
        bool HasRect = false;
        RectTransform Rect;
        std::vector<Component> Components;
        std::vector<Node> Children;
    };
    // One reference field of one component. Paths and Steps end up equally long, and entry i of
    // both describes target i.
    struct RefField {
        size_t Component; // in document order over the whole tree
        const detail::FieldEntry* Entry;
        std::vector<std::optional<std::string>> Paths; // a null entry sets no target
        // Per path, the child numbers from the root when the path stays inside the template (as
        // it is instanced, the tree is the plan's), so no names are compared per instance.
        std::vector<std::optional<std::vector<int>>> Steps;
        std::string Where;
    };

    // Shared, so a plan that is still in use keeps its JSON alive even without the Template.
    std::shared_ptr<const json> Tree; // what the Json pointers point into
    Node Root;
    std::vector<RefField> Refs;
    // Gives each component its number while compiling, and ends as the size of Builder's table.
    size_t ComponentCount = 0;
};

namespace {
// Follows a path as Node::Find would through the plan's tree; none when it leaves the template.
std::optional<std::vector<int>> StepsOf(const Template::Plan::Node& root, std::string_view path)
{
    // With root children "A" and "B", and "C" as the first child of "B", the path "B/C" gives 1,
    // 0. An empty path gives an empty list, which means the root itself and is not the same as no
    // result.
    std::vector<int> steps;
    const Template::Plan::Node* cur = &root;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // Gives up even if the path would come back inside; ResolveRefs then looks it up by name.
        if (part == "..") return std::nullopt;
        int found = -1;
        // Among siblings of the same name the first one wins.
        for (size_t i = 0; i < cur->Children.size(); ++i)
            if (cur->Children[i].Name == part) {
                found = int(i);
                break;
            }
        if (found < 0) return std::nullopt;
        steps.push_back(found);
        cur = &cur->Children[size_t(found)];
    }
    return steps;
}
} // namespace

// A cache of one compile, keyed by the registry's address and version. After a compile either
// Result is set or Error holds the reason, and Mutex guards all of it.
struct Template::Compiled {
    std::mutex Mutex;
    const ComponentRegistry* Registry = nullptr;
    uint64_t Version = 0;
    std::shared_ptr<const Plan> Result;
    std::string Error;
};

namespace {

// Walks depth first, a node's own components before its children, and numbers components on the
// way. Builder::Build must walk in the same order or references land on the wrong components.
// CheckNode has to pass first, since the results of Find and FindField are used without a null
// test. Gives the first error, after which the half-filled plan must be dropped.
std::string CompileNode(const ComponentRegistry& registry, const json& node, const std::string& path,
                        Template::Plan& plan, Template::Plan::Node& out)
{
    out.Name = node["name"].get<std::string>();
    if (auto a = node.find("active"); a != node.end())
        out.Active = a->get<bool>() ? 1 : 0;
    else
        out.Active = -1;
    if (auto it = node.find("rect"); it != node.end()) {
        out.HasRect = true;
        try {
            ApplyRect(node, out.Rect);
        } catch (const std::exception& e) {
            return "node " + Quote(path) + ": rect: " + CleanMessage(e.what());
        }
    }
    if (auto it = node.find("components"); it != node.end()) {
        out.Components.reserve(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            const json& c = (*it)[i];
            const std::string& typeName = c["type"].get_ref<const std::string&>();
            Template::Plan::Component comp;
            comp.Type = registry.Find(typeName);
            comp.Where = "node " + Quote(path) + ", component #" + std::to_string(i + 1) + " " + Quote(typeName);
            comp.Enabled = -1;
            if (auto e = c.find("enabled"); e != c.end()) comp.Enabled = e->get<bool>() ? 1 : 0;
            // A root with two components and a child with one give 0, 1 and 2. The number is taken
            // for components without references too, as Builder counts them all.
            const size_t ordinal = plan.ComponentCount++;
            if (auto f = c.find("fields"); f != c.end()) {
                for (auto& [name, value] : f->items()) {
                    if (!name.empty() && name[0] == '_') continue;
                    const detail::FieldEntry* field = comp.Type->FindField(name);
                    const std::string where = comp.Where + ", field " + Quote(name);
                    if (field->IsRef) {
                        Template::Plan::RefField ref{ordinal, field, {}, {}, where};
                        std::vector<const json*> items;
                        // A list field takes any number of targets: null and [] both give no
                        // paths, while a null inside the list gives one entry without a target. A
                        // single field has exactly one entry, even when its value is null.
                        if (field->Many) {
                            if (value.is_null()) {
                            } else if (!value.is_array()) {
                                return where + ": expected a list of {\"ref\": \"path\"}";
                            } else {
                                for (const json& item : value) items.push_back(&item);
                            }
                        } else {
                            items.push_back(&value);
                        }
                        for (const json* item : items) {
                            std::optional<std::string> p;
                            if (!RefPath(*item, p))
                                return where + ": expected {\"ref\": \"path\"}, got " + item->dump();
                            ref.Paths.push_back(std::move(p));
                        }
                        plan.Refs.push_back(std::move(ref));
                        comp.HasRefs = true;
                        // Reference fields are not added to comp.Fields, so Build never tries to
                        // set them from the JSON.
                        continue;
                    }
                    // The pointer to the value stays valid because it points into the constant
                    // tree that plan.Tree holds.
                    Template::Plan::Field step{field, nullptr, &value, name};
                    // Converting once helps only if the result can also be stored in each
                    // instance, so both functions are needed. Otherwise Value stays null, Build
                    // reads the JSON for each instance, and a bad value shows up only there.
                    if (field->Convert && field->Store) {
                        try {
                            step.Value = field->Convert(value);
                        } catch (const std::exception& e) {
                            return where + ": " + CleanMessage(e.what());
                        }
                    }
                    comp.Fields.push_back(std::move(step));
                }
            }
            out.Components.push_back(std::move(comp));
        }
    }
    if (auto it = node.find("children"); it != node.end()) {
        // Children keep their positions from the document, because those are the child numbers
        // StepsOf records.
        out.Children.resize(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            const json& child = (*it)[i];
            std::string err = CompileNode(registry, child, ChildPath(path, child), plan, out.Children[i]);
            if (!err.empty()) return err;
        }
    }
    return {};
}

// Builds one instance from a plan. Component pointers are kept in document order, so the plan's
// references find their owners by number.
class Builder {
public:
    // Serves one instance: Build once from the root, then ResolveRefs. The component counter is
    // not reset, and the plan must outlive the builder, which holds only a reference to it.
    explicit Builder(const Template::Plan& plan) : mPlan(plan) { mComponents.resize(plan.ComponentCount); }

    // Fills a node that exists already: its rect, its components with their fields, then its
    // children by recursion. On an error the partly built tree is left standing, and Instantiate
    // destroys it from the root.
    std::string Build(const Template::Plan::Node& node, Node* n)
    {
        if (node.HasRect) n->Rect() = node.Rect;
        for (const auto& c : node.Components) {
            std::unique_ptr<Component> made;
            try {
                made = c.Type->Create();
            } catch (const std::exception& e) {
                return c.Where + ": cannot be created: " + CleanMessage(e.what());
            }
            if (!made) return c.Where + ": the factory made nothing";
            // Enabled is -1 when the document says nothing, and then the factory's own choice
            // stands.
            if (c.Enabled >= 0) made->SetEnabled(c.Enabled == 1);
            // The node takes ownership here, so from now on the component is reached through the
            // pointer AttachComponent gives back, and fields are set on an attached component.
            Component* comp = n->AttachComponent(std::move(made));
            if (!comp) return c.Where + ": cannot be attached";
            // The other slots stay empty, which is fine because no entry in the plan's Refs points
            // to them. A Ref is kept instead of a plain pointer so that ResolveRefs can tell when
            // the component has been destroyed.
            if (c.HasRefs) mComponents[mNext] = Ref<Component>(comp);
            // Advances for every component, or the numbers would drift from those CompileNode gave
            // out.
            ++mNext;
            for (const auto& f : c.Fields) {
                try {
                    if (f.Value)
                        f.Entry->Store(*comp, f.Value.get());
                    else
                        f.Entry->Set(*comp, *f.Json);
                } catch (const std::exception& e) {
                    return c.Where + ", field " + Quote(f.Name) + ": " + CleanMessage(e.what());
                }
            }
        }
        for (const auto& childPlan : node.Children) {
            Node* child = Node::Create(childPlan.Name, n);
            if (childPlan.Active >= 0) child->SetActive(childPlan.Active == 1);
            std::string err = Build(childPlan, child);
            if (!err.empty()) return err;
        }
        return {};
    }

    // Runs after the whole tree is built, because a component may refer to a node that comes later
    // in the document. The root given here is the one Build started from, and all paths start at
    // it.
    std::string ResolveRefs(Node* root)
    {
        std::vector<Node*> targets;
        for (const auto& r : mPlan.Refs) {
            Component* comp = mComponents[r.Component].Get();
            if (!comp) return r.Where + ": the component was destroyed while building";
            // One vector serves all fields, so it must be emptied before each one.
            targets.clear();
            for (size_t i = 0; i < r.Paths.size(); ++i) {
                const auto& path = r.Paths[i];
                if (!path) {
                    // A null target keeps its place, so the positions in a list field match those
                    // in the document.
                    targets.push_back(nullptr);
                    continue;
                }
                Node* target = nullptr;
                // Steps 1, 0 mean child 1 of the root, then child 0 of that. A null on the way
                // ends in the lookup by name below.
                if (const auto& steps = r.Steps[i]) {
                    target = root;
                    for (int step : *steps) target = target ? target->GetChild(step) : nullptr;
                }
                // Paths without steps, such as those with "..", are looked up by name in the live
                // tree on each instance. An empty path means the root.
                if (!target) target = path->empty() ? root : root->Find(*path);
                if (!target) return r.Where + ": no node at " + Quote(*path) + " below the template root";
                targets.push_back(target);
            }
            // The field gets all its targets in one call, and a target it refuses comes back as an
            // error text that completes the message below.
            std::string err = r.Entry->SetRefs(*comp, targets);
            if (!err.empty()) return r.Where + ": the node referenced " + err;
        }
        return {};
    }

private:
    const Template::Plan& mPlan;
    std::vector<Ref<Component>> mComponents;
    size_t mNext = 0;
};

// Line and column (1-based) of a byte offset.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t byte)
{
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

} // namespace

tl::expected<Template, std::string> Template::Load(std::string_view jsonText, std::string source)
{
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

tl::expected<Template, std::string> Template::LoadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return tl::unexpected(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a read that fails midway. An empty file gets past this and is reported by Load as
    // invalid JSON.
    if (in.bad()) return tl::unexpected(file.string() + ": cannot be read");
    return Load(text.str(), file.string());
}

tl::expected<Template, std::string> Template::FromJson(json tree, std::string source)
{
    // The shape is checked before a Template exists, so the other methods can read the tree
    // without testing it. The error is the first one found, not a list.
    std::string err = ValidateNode(tree, ChildPath("", tree), 0);
    if (!err.empty()) return tl::unexpected(source + ": " + err);
    // The tree is constant from here on, which lets plans keep pointers into it.
    return Template(std::make_shared<const json>(std::move(tree)),
                    std::make_shared<const std::string>(std::move(source)));
}

tl::expected<void, std::string> Template::Check(const ComponentRegistry& registry) const
{
    // Finds unknown types and fields without compiling or creating anything, so values that do not
    // convert can still fail in Instantiate.
    if (std::string err = CheckNode(registry, *mTree, ChildPath("", *mTree)); !err.empty())
        return tl::unexpected(Source() + ": " + err);
    return {};
}

Template::Template(std::shared_ptr<const nlohmann::json> tree, std::shared_ptr<const std::string> source)
    : mTree(std::move(tree)), mSource(std::move(source)), mCompiled(std::make_shared<Compiled>())
{}

tl::expected<std::shared_ptr<const Template::Plan>, std::string>
Template::PlanFor(const ComponentRegistry& registry) const
{
    const uint64_t version = registry.Version();
    // Held through the whole compile, so a second thread asking for the same plan waits and then
    // finds it in the cache. The registry's version was read before, so the plan is filed under
    // the state it started from.
    std::lock_guard lock(mCompiled->Mutex);
    // Only the latest registry is remembered: taking turns between two registries compiles anew on
    // each switch.
    if (mCompiled->Registry != &registry || mCompiled->Version != version) {
        mCompiled->Registry = &registry;
        mCompiled->Version = version;
        mCompiled->Result.reset();
        mCompiled->Error.clear();
        const std::string rootPath = ChildPath("", *mTree);
        std::string err = CheckNode(registry, *mTree, rootPath);
        if (err.empty()) {
            auto plan = std::make_shared<Plan>();
            plan->Tree = mTree;
            err = CompileNode(registry, *mTree, rootPath, *plan, plan->Root);
            if (err.empty()) {
                // Done after the whole tree is compiled, because a path may lead to a node further
                // down the document. Null paths get an empty entry as well, which keeps Steps as
                // long as Paths.
                for (auto& ref : plan->Refs)
                    for (auto& path : ref.Paths) ref.Steps.push_back(path ? StepsOf(plan->Root, *path) : std::nullopt);
                mCompiled->Result = std::move(plan);
            }
        }
        // A failure is cached too, so a broken template gives the same error again without another
        // compile until the registry changes.
        if (!err.empty()) mCompiled->Error = Source() + ": " + err;
    }
    if (!mCompiled->Result) return tl::unexpected(mCompiled->Error);
    // The caller shares ownership, so its plan survives when a later call replaces the cached one.
    return mCompiled->Result;
}

std::string Template::Name() const
{
    return mTree->value("name", std::string());
}

tl::expected<Node*, std::string> Template::Instantiate(Node* parent) const
{
    // The parent's World decides, and the current one is used only for a root without a parent.
    // Its registry goes to the overload below, which does the work.
    World* world = parent ? parent->GetWorld() : World::Current();
    if (!world) return tl::unexpected(Source() + ": cannot be instanced: there is no World");
    return Instantiate(parent, world->Registry());
}

tl::expected<Node*, std::string> Template::Instantiate(Node* parent, const ComponentRegistry& registry) const
{
    World* world = parent ? parent->GetWorld() : World::Current();
    if (!world) return tl::unexpected(Source() + ": cannot be instanced: there is no World");
    if (parent && parent->IsDestroyed())
        return tl::unexpected(Source() + ": cannot be instanced under a destroyed node");
    // This local keeps the plan alive for p and the builder, even if the cache is replaced while
    // the instance is being built.
    auto plan = PlanFor(registry);
    if (!plan) return tl::unexpected(plan.error());
    const Plan& p = **plan;

    // Built inactive, so no hook runs until every field and reference is in place.
    Node* root = Node::Create(p.Root.Name, parent);
    if (!root) return tl::unexpected(Source() + ": cannot be instanced: there is no World");
    root->SetActive(false);
    // Factories and field setters run during the build and may destroy the root, so the cleanup
    // below asks this Ref instead of using the plain pointer.
    Ref<Node> rootRef(root);
    Builder builder(p);
    std::string err = builder.Build(p.Root, root);
    // References are resolved only after a complete build, since a failed one may lack the nodes
    // or components they need.
    if (err.empty()) err = builder.ResolveRefs(root);
    if (!err.empty()) {
        // A failed build leaves nothing behind: the root goes at once, together with whatever was
        // built below it.
        if (Node* r = rootRef.Get()) Node::DestroyImmediate(r);
        return tl::unexpected(Source() + ": " + err);
    }
    // Active is -1 when the document does not say, so both -1 and 1 switch the root on and only an
    // explicit false keeps it inactive.
    root->SetActive(p.Root.Active != 0);
    return root;
}

} // namespace rp
