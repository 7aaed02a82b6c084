/*
 * Holds the make-up of the app as three plain lists: the component types for the registry, the
 * feature folders' gallery entries and the GameEntry properties to bind. Nothing is created or
 * looked up here; each function only passes the work on to the folders or to GameEntry. A new
 * feature folder needs its call in both the first and the second list.
 */
#include "app/AppComposition.h"

#include "account/AccountFeature.h"
#include "catalogue/CatalogueFeature.h"
#include "device/BluetoothComponent.h"
#include "device/DeviceComponents.h"
#include "device/UsbComponent.h"
#include "engine/ComponentRegistry.h"
#include "framework/AudioComponent.h"
#include "framework/EventComponent.h"
#include "framework/FrameworkComponents.h"
#include "framework/FsmComponent.h"
#include "framework/GameEntry.h"
#include "framework/LocalizationComponent.h"
#include "framework/PoolComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/TimeComponent.h"
#include "game/GameFeature.h"
#include "network/CacheComponent.h"
#include "network/HttpComponent.h"
#include "network/NetworkComponents.h"
#include "network/SocketComponent.h"
#include "practice/PracticeFeature.h"
#include "score/ScoreComponents.h"
#include "session/DataComponent.h"
#include "session/ProcedureComponent.h"
#include "session/SessionComponents.h"
#include "shop/ShopFeature.h"
#include "tables/DataTableComponent.h"
#include "tables/TablesComponents.h"
#include "ui/UIComponent.h"
#include "ui/UiComponents.h"

namespace rp {

// Code that looks types up by name depends on these calls. ApplyAppConfig, for one, passes over a
// component whose type is not in the registry, so its fields cannot be set from the config file.
void RegisterAppComponents(ComponentRegistry& registry, Services& services)
{
    RegisterFrameworkComponents(registry);
    RegisterTablesComponents(registry);
    RegisterSessionComponents(registry);
    RegisterNetworkComponents(registry);
    RegisterDeviceComponents(registry);
    RegisterScoreComponents(registry);
    RegisterUiComponents(registry);
    // The feature folders' screens, each registered from its own folder.
    RegisterAccountComponents(registry, services);
    // Unlike the framework groups above, the feature folders also receive the services along with
    // the registry.
    RegisterPracticeComponents(registry, services);
    RegisterCatalogueComponents(registry, services);
    RegisterGameComponents(registry, services);
    RegisterShopComponents(registry, services);
}

// These calls belong before RunGallery: it walks the entries present at that time, and ends with 1
// when asked for a name that is not among them.
void AddFeatureGalleries()
{
    AddAccountGallery();
    AddPracticeGallery();
    AddCatalogueGallery();
    AddGameGallery();
    AddShopGallery();
}

// Binding does not yet give the properties their values: they are filled on the first frame, which
// is why RunGallery steps one frame before it tests GameEntry::UI. Keep the order when editing;
// UsbComponent stands beside Bluetooth, outside the otherwise alphabetical list.
void BindGameEntryProperties()
{
    GameEntry::BindProperty(GameEntry::Audio);
    GameEntry::BindProperty(GameEntry::Bluetooth);
    GameEntry::BindProperty(GameEntry::UsbComponent);
    GameEntry::BindProperty(GameEntry::Cache);
    GameEntry::BindProperty(GameEntry::Data);
    GameEntry::BindProperty(GameEntry::DataTable);
    GameEntry::BindProperty(GameEntry::Event);
    GameEntry::BindProperty(GameEntry::Fsm);
    GameEntry::BindProperty(GameEntry::Http);
    GameEntry::BindProperty(GameEntry::Localization);
    GameEntry::BindProperty(GameEntry::Pool);
    GameEntry::BindProperty(GameEntry::Procedure);
    GameEntry::BindProperty(GameEntry::Resource);
    GameEntry::BindProperty(GameEntry::Socket);
    GameEntry::BindProperty(GameEntry::Time);
    GameEntry::BindProperty(GameEntry::UI);
}

} // namespace rp
