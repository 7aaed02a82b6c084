/*
 * Makes the practice forms and list items known to the component registry and passes the request
 * for gallery samples on to the practice gallery.
 */
#include "practice/PracticeFeature.h"

#include "engine/ComponentRegistry.h"
#include "practice/Beats.h"
#include "practice/PracticeGallery.h"
#include "practice/UIBluetoothForm.h"
#include "practice/UIDrumKitForm.h"
#include "practice/UIDrumPadItem.h"
#include "practice/UIEquipItem.h"
#include "practice/UIMetronomeForm.h"
#include "practice/UIMetronomeSettingForm.h"
#include "practice/UIRecordForm.h"
#include "practice/UISignalConditioningForm.h"
#include "practice/UIStatisticsItem.h"
#include "practice/UIWorkForm.h"
#include "practice/UIWorkItem.h"

namespace rp {

void RegisterPracticeComponents(ComponentRegistry& registry, Services& services)
{
    // A template can name a practice component once its type is registered, so a new form or list
    // item belongs in this list.
    registry.RegisterEach<Beats, UIMetronomeForm, UIMetronomeSettingForm, UIWorkForm, UIWorkItem, UIBluetoothForm,
                          UIEquipItem, UISignalConditioningForm, UIDrumKitForm, UIDrumPadItem, UIRecordForm,
                          UIStatisticsItem>();
}

void AddPracticeGallery()
{
    practice::AddGalleryEntries();
}

} // namespace rp
