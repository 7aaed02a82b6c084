/*
 * Holds component types by name; each registry answers from its own entries first and passes a
 * miss on to its fallback. Versions are drawn from one process-wide counter, so each Add gets a
 * higher number than those drawn before it. The detail functions word the errors that field
 * setters report.
 */
#include "engine/ComponentRegistry.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/Log.h"

namespace rp {

namespace detail {
std::string DemangledName(const char* mangled)
{
    int status = 0;
    char* out = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A failed demangle keeps the mangled name; out is then null, which free accepts.
    std::string name = (status == 0 && out) ? out : mangled;
    std::free(out);
    // Messages name the class alone, as templates do, without its namespaces.
    if (name.find('<') == std::string::npos) {
        // A template name is not cut at its last "::", which may lie inside the arguments:
        // rp::Ref<rp::Node> would shrink to "Node>".
        size_t colon = name.rfind("::");
        if (colon != std::string::npos) name.erase(0, colon + 2);
    } else if (name.rfind("rp::", 0) == 0) {
        name.erase(0, 4);
    }
    return name;
}

namespace {
std::string NumberText(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}
} // namespace

std::string RangeText(const FieldRange& range)
{
    return "from " + NumberText(range.Min) + " to " + NumberText(range.Max);
}

std::string CheckText(const FieldTextRule& allowed, const std::string& text)
{
    if (!allowed.OneOf.empty()) {
        if (std::find(allowed.OneOf.begin(), allowed.OneOf.end(), text) != allowed.OneOf.end()) return {};
        std::string names;
        for (const auto& n : allowed.OneOf) names += (names.empty() ? "" : ", ") + n;
        return "must be one of " + names;
    }
    // Unsigned, because as negative chars the UTF-8 bytes from 0x80 up would count as below 0x20.
    if (!allowed.AllowControls)
        for (unsigned char ch : text)
            if (ch < 0x20 || ch == 0x7f) return "must not hold control characters";
    return {};
}
} // namespace detail

const detail::FieldEntry* ComponentType::FindField(std::string_view name) const
{
    for (auto& f : Fields)
        if (f.Name == name) return &f;
    return nullptr;
}

namespace {
uint64_t NextVersion()
{
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
} // namespace

ComponentRegistry::ComponentRegistry(const ComponentRegistry* fallback) : mFallback(fallback), mVersion(NextVersion())
{}

uint64_t ComponentRegistry::Version() const
{
    // With 5 here and 7 in the fallback this gives 7; the next Add to either draws at least 8, so
    // the result rises.
    return mFallback ? std::max(mVersion, mFallback->Version()) : mVersion;
}

ComponentRegistry& ComponentRegistry::Shared()
{
    static ComponentRegistry shared;
    return shared;
}

void ComponentRegistry::Add(ComponentType type)
{
    std::string name = type.Name;
    // Replacing assigns into the existing map node: a pointer from an earlier Find stays valid and
    // shows the new type, but pointers into its old Fields do not.
    mTypes.insert_or_assign(std::move(name), std::move(type));
    mVersion = NextVersion();
}

const ComponentType* ComponentRegistry::Find(std::string_view typeName) const
{
    auto it = mTypes.find(typeName);
    if (it != mTypes.end()) return &it->second;
    return mFallback ? mFallback->Find(typeName) : nullptr;
}

std::vector<std::string> ComponentRegistry::TypeNames() const
{
    std::vector<std::string> out;
    if (mFallback) out = mFallback->TypeNames();
    for (auto& [name, _] : mTypes)
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace rp
