/*
 * Builds the manager with this component as owner and publishes a plain pointer to it.
 */
#include "tables/DataTableComponent.h"

namespace rp {

DataTableComponent::DataTableComponent() : mDataTableManager(std::make_unique<rp::DataTableManager>(this))
{
    DataTableManager = mDataTableManager.get();
}

DataTableComponent::~DataTableComponent() = default;

} // namespace rp
