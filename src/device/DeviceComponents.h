#pragma once

namespace rp {

class ComponentRegistry;

// Makes the device-link components known to scene files under their class names, with their
// scene settings as fields.
void RegisterDeviceComponents(ComponentRegistry& registry);

} // namespace rp
