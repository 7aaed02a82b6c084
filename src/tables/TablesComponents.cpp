/*
 * Binds the data table component's type name and its one settable member, so the registry knows
 * both by text.
 */
#include "tables/TablesComponents.h"

#include "engine/ComponentRegistry.h"
#include "tables/DataTableComponent.h"

namespace rp {

void RegisterTablesComponents(ComponentRegistry& registry)
{
    registry.Register<DataTableComponent>(
        "DataTableComponent",
        FieldBinder<DataTableComponent>{}.Field("LocalFilePath", &DataTableComponent::LocalFilePath));
}

} // namespace rp
