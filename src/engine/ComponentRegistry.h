#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/MathJson.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace rp {

namespace detail {
std::string DemangledName(const char* mangled);

// One named field of a component type, with its type erased.
struct FieldEntry {
    std::string Name;
    // Plain fields: converts the JSON value and stores it; throws (nlohmann or std) on a bad value.
    std::function<void(Component&, const nlohmann::json&)> Set;
    // Node-path references: stores the resolved targets; returns an error text or "".
    std::function<std::string(Component&, const std::vector<Node*>&)> SetRefs;
    // Plain fields that can convert once and store many times (a template instanced again and
    // again): Convert turns the JSON value into a held value, throwing as Set does; Store copies a
    // held value into a component. Empty for fields that must see the JSON every time.
    std::function<std::shared_ptr<const void>(const nlohmann::json&)> Convert;
    std::function<void(Component&, const void*)> Store;
    bool IsRef = false;
    bool Many = false; // a list of references
};

template<class U>
U* RefTargetOf(Node* node)
{
    if constexpr (std::is_same_v<U, Node>)
        return node;
    else
        return node ? node->GetComponent<U>() : nullptr;
}
} // namespace detail

// Allowed values of a number field, both ends included.
struct FieldRange {
    double Min = 0;
    double Max = 0;
};

// Allowed texts of a string field; with AllowControls false, any text without control characters
// (a NUL or a line break inside a URL or a path).
struct FieldTextRule {
    std::vector<std::string> OneOf;
    bool AllowControls = false;
};

namespace detail {
std::string RangeText(const FieldRange& range);
// What is wrong with the text, or "" when it may be set.
std::string CheckText(const FieldTextRule& allowed, const std::string& text);
} // namespace detail

// Names the settable fields of component type T, as a template's "fields" object sets them:
//   FieldBinder<PoolComponent>{}
//       .Field("ReleaseClassObjectInterval", &PoolComponent::ReleaseClassObjectInterval)
//       .Ref("Target", &PoolComponent::Target);
// Field takes anything nlohmann::json converts (numbers, bools, strings, enums, vectors, math
// types, structs with from_json). Ref takes {"ref": "Path/From/Root"}: the path is relative to the
// template's root and resolved after the whole tree is built; Ref<Node> gets the node, Ref<C> that
// node's first C. Refs takes a list of such objects.
template<class T>
class FieldBinder {
public:
    // The Ref members T declares with RP_REFS (engine/MemberList.h), each under its own name.
    FieldBinder()
    {
        if constexpr (requires { T::template Refs<T>([](const char*, auto) {}); })
            T::template Refs<T>([this](const char* name, auto member) { Ref(name, member); });
    }

    template<class V>
    FieldBinder& Field(std::string name, V T::*member)
    {
        detail::FieldEntry f;
        f.Name = std::move(name);
        f.Set = [member](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*member = j.get<V>(); };
        if constexpr (std::is_copy_assignable_v<V>) {
            f.Convert = [](const nlohmann::json& j) -> std::shared_ptr<const void> {
                return std::make_shared<const V>(j.get<V>());
            };
            f.Store = [member](Component& c, const void* v) { static_cast<T&>(c).*member = *static_cast<const V*>(v); };
        }
        mFields.push_back(std::move(f));
        return *this;
    }

    // A number that must lie in the range: anything outside (or not a whole number for an
    // integer field) is refused with the allowed range, before it is narrowed to the field's type.
    template<class V>
    FieldBinder& Field(std::string name, V T::*member, FieldRange range)
    {
        static_assert(std::is_arithmetic_v<V>, "a range needs a number field");
        detail::FieldEntry f;
        f.Name = std::move(name);
        auto convert = [range](const nlohmann::json& j) -> V {
            if (!j.is_number()) throw std::invalid_argument("must be a number " + detail::RangeText(range));
            const double d = j.get<double>();
            if (!(d >= range.Min && d <= range.Max)) throw std::invalid_argument("must be " + detail::RangeText(range));
            if (std::is_integral_v<V> && !j.is_number_integer() && d != std::floor(d))
                throw std::invalid_argument("must be a whole number " + detail::RangeText(range));
            return static_cast<V>(d);
        };
        f.Set = [member, convert](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*member = convert(j); };
        f.Convert = [convert](const nlohmann::json& j) -> std::shared_ptr<const void> {
            return std::make_shared<const V>(convert(j));
        };
        f.Store = [member](Component& c, const void* v) { static_cast<T&>(c).*member = *static_cast<const V*>(v); };
        mFields.push_back(std::move(f));
        return *this;
    }

    // A string with the allowed texts.
    FieldBinder& Field(std::string name, std::string T::*member, FieldTextRule allowed)
    {
        detail::FieldEntry f;
        f.Name = std::move(name);
        auto convert = [allowed = std::move(allowed)](const nlohmann::json& j) {
            std::string text = j.get<std::string>();
            if (std::string error = detail::CheckText(allowed, text); !error.empty())
                throw std::invalid_argument(error);
            return text;
        };
        f.Set = [member, convert](Component& c, const nlohmann::json& j) { static_cast<T&>(c).*member = convert(j); };
        f.Convert = [convert](const nlohmann::json& j) -> std::shared_ptr<const void> {
            return std::make_shared<const std::string>(convert(j));
        };
        f.Store = [member](Component& c, const void* v) {
            static_cast<T&>(c).*member = *static_cast<const std::string*>(v);
        };
        mFields.push_back(std::move(f));
        return *this;
    }

    template<class U>
    FieldBinder& Ref(std::string name, rp::Ref<U> T::*member)
    {
        detail::FieldEntry f;
        f.Name = std::move(name);
        f.IsRef = true;
        f.SetRefs = [member](Component& c, const std::vector<Node*>& targets) -> std::string {
            if (targets.empty() || !targets[0]) {
                static_cast<T&>(c).*member = rp::Ref<U>();
                return {};
            }
            U* t = detail::RefTargetOf<U>(targets[0]);
            if (!t) return "has no " + detail::DemangledName(typeid(U).name());
            static_cast<T&>(c).*member = rp::Ref<U>(t);
            return {};
        };
        mFields.push_back(std::move(f));
        return *this;
    }

    template<class U>
    FieldBinder& Refs(std::string name, std::vector<rp::Ref<U>> T::*member)
    {
        detail::FieldEntry f;
        f.Name = std::move(name);
        f.IsRef = true;
        f.Many = true;
        f.SetRefs = [member](Component& c, const std::vector<Node*>& targets) -> std::string {
            std::vector<rp::Ref<U>> out;
            for (Node* n : targets) {
                U* t = n ? detail::RefTargetOf<U>(n) : nullptr;
                if (n && !t) return "has no " + detail::DemangledName(typeid(U).name());
                out.emplace_back(t);
            }
            static_cast<T&>(c).*member = std::move(out);
            return {};
        };
        mFields.push_back(std::move(f));
        return *this;
    }

    // Any other conversion; fn may throw std::exception with a readable message.
    FieldBinder& Custom(std::string name, std::function<void(T&, const nlohmann::json&)> fn)
    {
        detail::FieldEntry f;
        f.Name = std::move(name);
        f.Set = [fn = std::move(fn)](Component& c, const nlohmann::json& j) { fn(static_cast<T&>(c), j); };
        mFields.push_back(std::move(f));
        return *this;
    }

    std::vector<detail::FieldEntry>& Specs() { return mFields; }

private:
    std::vector<detail::FieldEntry> mFields;
};

// What the registry knows of one component type.
struct ComponentType {
    std::string Name;
    std::function<std::unique_ptr<Component>()> Create;
    std::vector<detail::FieldEntry> Fields;

    const detail::FieldEntry* FindField(std::string_view name) const;
};

// Maps the type names that templates use ("UIMainForm") to factories and field setters. A World's
// registry falls back to the process-wide Shared() one, so types registered once are known to
// every World.
class ComponentRegistry {
public:
    explicit ComponentRegistry(const ComponentRegistry* fallback = nullptr);
    ComponentRegistry(const ComponentRegistry&) = delete;
    ComponentRegistry& operator=(const ComponentRegistry&) = delete;

    static ComponentRegistry& Shared();

    // Registering a name again replaces the earlier entry.
    template<class T>
    void Register(std::string typeName, FieldBinder<T> fields = {})
    {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "a registered component needs a default constructor");
        ComponentType type;
        type.Name = typeName;
        type.Create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        type.Fields = std::move(fields.Specs());
        Add(std::move(type));
    }
    void Add(ComponentType type);
    // Each type's own Register(registry), in order.
    template<class... Types>
    void RegisterEach()
    {
        (Types::Register(*this), ...);
    }

    // Here first, then in the fallback.
    const ComponentType* Find(std::string_view typeName) const;
    bool Has(std::string_view typeName) const { return Find(typeName) != nullptr; }
    std::vector<std::string> TypeNames() const;

    // Changes whenever this registry or its fallback gains or replaces a type, and differs between
    // registries, so what was worked out from their entries can be kept until it does.
    uint64_t Version() const;

private:
    std::map<std::string, ComponentType, std::less<>> mTypes;
    const ComponentRegistry* mFallback;
    uint64_t mVersion;
};

} // namespace rp
