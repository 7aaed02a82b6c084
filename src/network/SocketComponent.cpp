#include "network/SocketComponent.h"

#include "framework/GameEntry.h"

namespace rp {

void SocketComponent::OnAwake()
{
    ZeltoBaseComponent::OnAwake();
    GameEntry::RegisterUpdateComponent(this);
}

void SocketComponent::ShutDown() { GameEntry::RemoveUpdateComponent(this); }

} // namespace rp
