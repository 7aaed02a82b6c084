#pragma once

namespace rp {

class ComponentRegistry;

// Makes the network components known to scene files under their class names.
void RegisterNetworkComponents(ComponentRegistry& registry);

} // namespace rp
