#include "network/HttpComponent.h"

#include "framework/GameEntry.h"

namespace rp {

void HttpComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    GameEntry::RegisterUpdateComponent(this);
}

void HttpComponent::ShutDown() { GameEntry::RemoveUpdateComponent(this); }

} // namespace rp
