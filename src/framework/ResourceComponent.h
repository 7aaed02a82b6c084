#pragma once

#include "framework/AssetLoader.h"
#include "framework/BaseAction.h"
#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"
#include "framework/ResourceCategory.h"
#include "framework/ResourceLoaderRoutine.h"
#include "framework/ResourceManager.h"
#include "framework/ZeltoBaseComponent.h"

#include <memory>
#include <string>
#include <string_view>

namespace rp {

// Loads built-in assets (templates, pictures, sounds) by category and name, asynchronously.
class ResourceComponent : public ZeltoBaseComponent {
public:
    ResourceComponent() : mResourceManager(std::make_unique<ResourceManager>()) {}

    // Scene settings: folder prefix of each category inside the data folder.
    std::string UIFormPath;
    std::string UIItemPath;
    std::string UISourcePath;
    std::string GameTemplatePath;
    std::string AudioEfPath;
    std::string AudioBgPath;

    // Prefix followed by the name, as plain text; empty for None or an unknown category.
    std::string AssetPath(ResourceCategory category, std::string_view name) const;

    // Calls onComplete on a later frame with the asset, or null when it is missing or not a T.
    // T needs an AssetLoader<T>. Loads started together may complete in either order.
    template<class T>
    void LoadAsset(ResourceCategory category, std::string_view name, BaseAction<std::shared_ptr<T>> onComplete)
    {
        ResourceLoaderRoutine* loader =
            GameEntry::Pool ? GameEntry::Pool->DequeueClassObject<ResourceLoaderRoutine>() : nullptr;
        if (!loader) loader = new ResourceLoaderRoutine();
        StartRoutine(ResourceLoaderRoutine::Load<T>(ResourceLoaderRoutine::Lease(loader), Store(),
                                                    AssetPath(category, name), std::move(onComplete)));
    }

    ResourceManager& Manager() { return *mResourceManager; }

    void ShutDown() override { mResourceManager->Dispose(); }

private:
    AssetStore* Store() const;

    std::unique_ptr<ResourceManager> mResourceManager;
};

} // namespace rp
