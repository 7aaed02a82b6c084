/*
 * Links the engine's lifecycle calls to the hub, which learns of components as they awake and
 * drops them as they are destroyed.
 */
#include "framework/ZeltoComponent.h"

#include "framework/GameEntry.h"
#include "framework/ZeltoBaseComponent.h"

namespace rp {

ZeltoComponent::~ZeltoComponent()
{
    GameEntry::ClearPropertiesOf(this);
    if (mServices) mServices->Forget(this);
}

Services& ZeltoComponent::Svc() const
{
    if (mServices) return *mServices;
    if (Services* owner = OwnerServices()) return *owner;
    return GameEntry::Context();
}

void ZeltoComponent::Awake()
{
    OnAwake();
}

void ZeltoComponent::Start()
{
    GameEntry::EnsureFirstFrame();
    OnStart();
}

void ZeltoComponent::OnDestroy()
{
    // The subclass hook runs before the hub forgets the component.
    OnZeltoDestroy();
    GameEntry::ForgetComponent(this);
}

void ZeltoBaseComponent::OnAwake()
{
    GameEntry::RegisterBaseComponent(this);
}

void ZeltoBaseComponent::RunShutDown()
{
    if (mShutDown) return;
    // Set before the call, so a ShutDown that leads back here does not run twice.
    mShutDown = true;
    ShutDown();
}

void ZeltoBaseComponent::OnZeltoDestroy()
{
    RunShutDown();
}

} // namespace rp
