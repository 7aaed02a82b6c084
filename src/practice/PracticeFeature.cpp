#include "practice/PracticeFeature.h"

#include "engine/ComponentRegistry.h"
#include "ui/UIGallery.h"

namespace rp {

void RegisterPracticeComponents(ComponentRegistry& registry)
{
    (void)registry;
}

void AddPracticeGallery()
{
}

} // namespace rp
