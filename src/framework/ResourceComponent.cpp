/*
 * Builds asset paths from the scene's folder prefixes, finds the store that loads read from, and
 * returns finished loaders to the class-object pool.
 */
#include "framework/ResourceComponent.h"

#include "engine/World.h"

namespace rp {

std::string ResourceComponent::AssetPath(ResourceCategory category, std::string_view name) const
{
    const std::string* prefix = nullptr;
    switch (category) {
        case ResourceCategory::UIForm:
            prefix = &UIFormPath;
            break;
        case ResourceCategory::UIItem:
            prefix = &UIItemPath;
            break;
        case ResourceCategory::UISource:
            prefix = &UISourcePath;
            break;
        case ResourceCategory::GameTemplate:
            prefix = &GameTemplatePath;
            break;
        case ResourceCategory::AudioEf:
            prefix = &AudioEfPath;
            break;
        case ResourceCategory::AudioBg:
            prefix = &AudioBgPath;
            break;
        default:
            return {};
    }
    // Nothing is put between the parts: "UI/" and "Login" give "UI/Login", so a prefix needs its
    // own trailing slash.
    return *prefix + std::string(name);
}

AssetStore* ResourceComponent::Store() const
{
    World* world = GetWorld() ? GetWorld() : World::Current();
    // With a null store, Load skips reading and still calls back with null a frame later.
    return world ? &world->Assets() : nullptr;
}

void ResourceLoaderRoutine::Lease::GiveBack()
{
    ResourceLoaderRoutine* loader = mLoader;
    if (!loader) return;
    // Cleared first, so the lease's destructor does nothing after Load's explicit GiveBack.
    mLoader = nullptr;
    if (GameEntry::Pool)
        GameEntry::Pool->EnqueueClassObject(loader);
    else
        delete loader;
}

} // namespace rp
