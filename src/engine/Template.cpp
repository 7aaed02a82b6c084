#include "engine/Template.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace rp {

tl::expected<Template, std::string> Template::Load(std::string_view jsonText, std::string source) {
    return tl::unexpected(source + ": templates are not implemented yet");
}

tl::expected<Template, std::string> Template::LoadFile(const std::filesystem::path& file) {
    return tl::unexpected(file.string() + ": templates are not implemented yet");
}

tl::expected<Template, std::string> Template::FromJson(nlohmann::json tree, std::string source) {
    return tl::unexpected(source + ": templates are not implemented yet");
}

std::string Template::Name() const { return {}; }

tl::expected<Node*, std::string> Template::Instantiate(Node* parent) const {
    return tl::unexpected(std::string("not implemented"));
}

tl::expected<Node*, std::string> Template::Instantiate(Node* parent, const ComponentRegistry& registry) const {
    return tl::unexpected(std::string("not implemented"));
}

}  // namespace rp
