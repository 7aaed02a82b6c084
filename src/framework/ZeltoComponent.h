#pragma once
// Base of the app's behaviours: maps the engine's creation and first-frame calls to OnAwake and
// OnStart. The hub's first-frame step always runs before any OnStart.

#include "engine/Component.h"
#include "framework/IInstanceIdentity.h"
#include "framework/Services.h"

namespace rp {

class ZeltoComponent : public Component, public virtual IInstanceIdentity {
public:
    // A component freed without its OnDestroy (never awoken) leaves no hub property behind either.
    ~ZeltoComponent() override;

    int32_t InstanceId() const override { return GetInstanceID(); }

    virtual void OnAwake() {}
    virtual void OnStart() {}

    // The services this object works with: those given to it, else its owner's, else the hub's.
    Services& Svc() const;
    void UseServices(Services* services) { mServices = services; }

    void Awake() final;
    void Start() final;
    void OnDestroy() final;

protected:
    // The last call before the object goes; the two subclasses hook their own steps in here.
    virtual void OnZeltoDestroy() {}
    // The services of the object that owns this one (a form's manager, an item's form), or null.
    virtual Services* OwnerServices() const { return nullptr; }

private:
    Services* mServices = nullptr;
};

} // namespace rp
