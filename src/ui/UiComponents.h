#pragma once

namespace rp {

class ComponentRegistry;

// Makes the UI components known to scene files under their class names.
void RegisterUiComponents(ComponentRegistry& registry);

} // namespace rp
