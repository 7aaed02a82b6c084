#include "account/AccountFeature.h"

#include "engine/ComponentRegistry.h"
#include "ui/UIGallery.h"

namespace rp {

void RegisterAccountComponents(ComponentRegistry& registry)
{
    (void)registry;
}

void AddAccountGallery()
{
}

} // namespace rp
