#pragma once

namespace rp {

class ComponentRegistry;
struct Services;

// The shop screens: the points store, the players' ranking and the tutorial video.
// Their forms and list items become known to templates under their class names.
void RegisterShopComponents(ComponentRegistry& registry, Services& services);
// Their forms in the gallery, with sample contents.
void AddShopGallery();

} // namespace rp
