/*
 * Makes the catalogue's forms and list items known to the component registry and adds their sample
 * entries to the gallery. A new catalogue class has to join the list here before templates can use
 * it.
 */
#include "catalogue/CatalogueFeature.h"

#include "catalogue/CatalogueGallery.h"
#include "catalogue/UICourseItem.h"
#include "catalogue/UICourseSelect.h"
#include "catalogue/UIGameListForm.h"
#include "catalogue/UIMainForm.h"
#include "catalogue/UISongItem.h"
#include "catalogue/UISongListForm.h"
#include "engine/ComponentRegistry.h"
#include "ui/UIGallery.h"

namespace rp {

void RegisterCatalogueComponents(ComponentRegistry& registry, Services& services)
{
    registry.RegisterEach<UIMainForm, UICourseSelect, UIGameListForm, UICourseItem, UISongItem, UISongListForm>();
}

void AddCatalogueGallery()
{
    UIMainForm::AddGallery();
    AddCourseGallery();
}

} // namespace rp
