/*
 * Registers the game scene's components by name with the component registry, and passes the
 * gallery set-up on to AddPlayGallery.
 */
#include "game/GameFeature.h"

#include "engine/ComponentRegistry.h"
#include "game/AlienGameManager.h"
#include "game/AlienLevel.h"
#include "game/AlienPlayer.h"
#include "game/GameGallery.h"
#include "game/SpriteSheetAnimator.h"
#include "game/UIAlienMainForm.h"
#include "game/UIAlienStoryForms.h"
#include "game/UIGameLoading.h"
#include "game/UIGameResultForm.h"
#include "game/UIResultRankingItem.h"

namespace rp {

void RegisterGameComponents(ComponentRegistry& registry, Services& services)
{
    // The strings are the keys templates use, so renaming a member must leave its string as it is.
    registry.Register<AlienGameManager>("AlienGameManager", FieldBinder<AlienGameManager>{}
                                                                .Field("PerfectMs", &AlienGameManager::PerfectMs)
                                                                .Field("GoodMs", &AlienGameManager::GoodMs)
                                                                .Field("NormalMs", &AlienGameManager::NormalMs)
                                                                .Ref("AlienPlayer", &AlienGameManager::AlienPlayerRef));
    // AlienPlayer, for one, names itself and binds its fields in its own static Register, so a new
    // setting of it is added there and not here.
    registry.RegisterEach<AlienPlayer, SpriteSheetAnimator, UIGameLoading, UIAlienMainForm, UIGameResultForm,
                          UIResultRankingItem, UIAlienStartForm, UIAlienMaskForm, UIAlienTalkForm>();
}

void AddGameGallery()
{
    AddPlayGallery();
}

} // namespace rp
