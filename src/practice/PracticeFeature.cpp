#include "practice/PracticeFeature.h"

#include "engine/ComponentRegistry.h"
#include "practice/Beats.h"
#include "practice/PracticeGallery.h"
#include "practice/UIBluetoothForm.h"
#include "practice/UIEquipItem.h"
#include "practice/UIMetronomeForm.h"

namespace rp {

void RegisterPracticeComponents(ComponentRegistry& registry)
{
    Beats::Register(registry);
    UIMetronomeForm::Register(registry);
    UIBluetoothForm::Register(registry);
    UIEquipItem::Register(registry);
}

void AddPracticeGallery() { practice::AddGalleryEntries(); }

} // namespace rp
