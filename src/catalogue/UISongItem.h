#pragma once

#include "engine/MemberList.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "session/MusicItem.h"
#include "ui/UIItemBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rp {

class ComponentRegistry;

// One song card of the carousel: the name, a "passed" mark, the stars of the pupil's best run
// and a lock.
class UISongItem : public UIItemBase {
public:
    RP_REFS((Text, TxtSong), (Node, TxtPass), (Node, ImageLock), (Node, Stars))
    // Five star pictures; shown only once the pupil has a best run of the song.
    std::vector<Ref<Image>> ListStar;
    std::string ImgStarLight, ImgStarDark;
    MusicItem item;
    BaseAction<MusicItem> onClick;

    static void Register(ComponentRegistry& registry);
    void Init(const MusicItem& entry, BaseAction<MusicItem> click);
    // The stars of the pupil's best run as kept now (a run since Init may have beaten it).
    void ShowBest();
    // The stars a best run of this pass rate earned; none shown without a best run.
    void ShowStars(std::optional<int32_t> bestPassRate);
    void OnBtnClick() override;
    void OnBeforeDestroy() override { onClick = nullptr; }
};

} // namespace rp
