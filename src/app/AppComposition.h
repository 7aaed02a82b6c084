#pragma once
// Puts the app together: every component type known to scene files, and the hub's sixteen
// service properties bound in their fixed order.

namespace rp {

class ComponentRegistry;
struct Services;

void RegisterAppComponents(ComponentRegistry& registry, Services& services);
// The feature folders' screens join the framework's forms in the gallery.
void AddFeatureGalleries();
void BindGameEntryProperties();

} // namespace rp
