#include "game/GameFeature.h"

#include "engine/ComponentRegistry.h"
#include "game/AlienGameManager.h"

namespace rp {

void RegisterGameComponents(ComponentRegistry& registry)
{
    registry.Register<AlienGameManager>("AlienGameManager", FieldBinder<AlienGameManager>{}
                                                                .Field("PerfectMs", &AlienGameManager::PerfectMs)
                                                                .Field("GoodMs", &AlienGameManager::GoodMs)
                                                                .Field("NormalMs", &AlienGameManager::NormalMs));
}

void RegisterGameComponents()
{
    RegisterGameComponents(ComponentRegistry::Shared());
}

void AddGameGallery()
{
}

} // namespace rp
