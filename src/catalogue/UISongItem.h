#pragma once

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "framework/BaseAction.h"
#include "session/MusicItem.h"
#include "ui/UIItemBase.h"

namespace rp {

class ComponentRegistry;

// One song card of the carousel: the name, a "passed" mark and a lock.
class UISongItem : public UIItemBase {
public:
    Ref<Text> TxtSong;
    Ref<Node> TxtPass;
    Ref<Node> ImageLock;
    MusicItem item;
    BaseAction<MusicItem> onClick;

    static void Register(ComponentRegistry& registry);
    void Init(const MusicItem& entry, BaseAction<MusicItem> click);
    void OnBtnClick() override;
    void OnBeforeDestroy() override { onClick = nullptr; }
};

} // namespace rp
