#pragma once

namespace rp {

class ComponentRegistry;
struct Services;

// The catalogue screens: the main menu, the course list and the song lists.
// Their forms and list items become known to templates under their class names.
void RegisterCatalogueComponents(ComponentRegistry& registry, Services& services);
// Their forms in the gallery, with sample contents.
void AddCatalogueGallery();

} // namespace rp
