#pragma once

namespace rp {

class ComponentRegistry;

// Makes the data and procedure components known to scene files under their class names.
void RegisterSessionComponents(ComponentRegistry& registry);

} // namespace rp
