/*
 * Connects the framework's components to the rest of the program in two independent steps. One
 * fills the registry passed in with type names and bindable fields; the other works on GameEntry's
 * own static properties and takes no registry.
 */
#include "framework/FrameworkComponents.h"

#include "engine/ComponentRegistry.h"
#include "framework/AudioComponent.h"
#include "framework/EventComponent.h"
#include "framework/EventTriggerListener.h"
#include "framework/FingerEvent.h"
#include "framework/FsmComponent.h"
#include "framework/GameEntry.h"
#include "framework/LocalizationComponent.h"
#include "framework/PoolComponent.h"
#include "framework/ResourceComponent.h"
#include "framework/SpawnPool.h"
#include "framework/TimeComponent.h"

namespace rp {

// The quoted names are the keys that data files use, separate from the C++ identifiers. Renaming a
// class or member leaves its key as it was, while changing a string breaks files that still use
// the old one.
void RegisterFrameworkComponents(ComponentRegistry& registry)
{
    registry.Register<GameEntry>("GameEntry");
    // The member pointer is checked by the compiler, but the string beside it is not: a misspelled
    // field name still builds.
    registry.Register<AudioComponent>(
        "AudioComponent", FieldBinder<AudioComponent>{}.Field("OutputLatency", &AudioComponent::OutputLatency));
    // Types registered without a binder expose no fields here.
    registry.Register<EventComponent>("EventComponent");
    registry.Register<FsmComponent>("FsmComponent");
    registry.Register<LocalizationComponent>(
        "LocalizationComponent",
        FieldBinder<LocalizationComponent>{}.Field("currLanguage", &LocalizationComponent::currLanguage));
    registry.Register<PoolComponent>(
        "PoolComponent", FieldBinder<PoolComponent>{}
                             .Field("ReleaseClassObjectInterval", &PoolComponent::ReleaseClassObjectInterval)
                             .Field("SceneObjectPoolGroups", &PoolComponent::SceneObjectPoolGroups));
    registry.Register<ResourceComponent>("ResourceComponent",
                                         FieldBinder<ResourceComponent>{}
                                             .Field("UIFormPath", &ResourceComponent::UIFormPath)
                                             .Field("UIItemPath", &ResourceComponent::UIItemPath)
                                             .Field("UISourcePath", &ResourceComponent::UISourcePath)
                                             .Field("GameTemplatePath", &ResourceComponent::GameTemplatePath)
                                             .Field("AudioEfPath", &ResourceComponent::AudioEfPath)
                                             .Field("AudioBgPath", &ResourceComponent::AudioBgPath));
    registry.Register<TimeComponent>("TimeComponent");
    // This type and the two after it have no hub property bound below; EventComponent, for one,
    // finds its FingerEvent by searching child objects.
    registry.Register<FingerEvent>("FingerEvent");
    registry.Register<EventTriggerListener>("EventTriggerListener");
    registry.Register<SpawnPool>("SpawnPool", FieldBinder<SpawnPool>{}.Field("PoolName", &SpawnPool::PoolName));
}

void BindFrameworkProperties()
{
    // Each call passes the hub property itself, so no name string is involved.
    GameEntry::BindProperty(GameEntry::Audio);
    GameEntry::BindProperty(GameEntry::Event);
    GameEntry::BindProperty(GameEntry::Fsm);
    GameEntry::BindProperty(GameEntry::Localization);
    GameEntry::BindProperty(GameEntry::Pool);
    GameEntry::BindProperty(GameEntry::Resource);
    GameEntry::BindProperty(GameEntry::Time);
}

} // namespace rp
