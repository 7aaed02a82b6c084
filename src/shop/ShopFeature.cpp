#include "shop/ShopFeature.h"

#include "engine/ComponentRegistry.h"
#include "ui/UIGallery.h"

namespace rp {

void RegisterShopComponents(ComponentRegistry& registry)
{
    (void)registry;
}

void AddShopGallery()
{
}

} // namespace rp
