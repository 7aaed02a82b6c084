#include "catalogue/UISongItem.h"

#include "engine/ComponentRegistry.h"
#include "engine/Node.h"
#include "ui/widgets/MethodExtensionForScene.h"

namespace rp {

void UISongItem::Init(const MusicItem& entry, BaseAction<MusicItem> click)
{
    item = entry;
    onClick = std::move(click);
    if (Node* pass = TxtPass.Get()) pass->SetActive(entry.pass);
    if (Node* lock = ImageLock.Get()) lock->SetActive(!entry.unlock);
    MethodExtensionForScene::SetText(TxtSong.Get(), entry.musicName);
}

void UISongItem::OnBtnClick()
{
    UIItemBase::OnBtnClick();
    if (onClick) onClick(item);
}

void UISongItem::Register(ComponentRegistry& registry)
{
    registry.Register<UISongItem>("UISongItem", FieldBinder<UISongItem>{}
                                                    .Ref("TxtSong", &UISongItem::TxtSong)
                                                    .Ref("TxtPass", &UISongItem::TxtPass)
                                                    .Ref("ImageLock", &UISongItem::ImageLock));
}

} // namespace rp
