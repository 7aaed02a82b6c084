#pragma once

namespace rp {

class ComponentRegistry;

// Registers DataTableComponent with its scene setting LocalFilePath.
void RegisterTablesComponents(ComponentRegistry& registry);

} // namespace rp
