#include "catalogue/CatalogueFeature.h"

#include "engine/ComponentRegistry.h"
#include "ui/UIGallery.h"

namespace rp {

void RegisterCatalogueComponents(ComponentRegistry& registry)
{
    (void)registry;
}

void AddCatalogueGallery()
{
}

} // namespace rp
