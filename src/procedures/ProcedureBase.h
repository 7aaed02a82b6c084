#pragma once

#include "framework/FsmState.h"
#include "session/ProcedureManager.h"

namespace rp {

// A procedure logs its entry and exit; overrides call the base first.
class ProcedureBase : public FsmState<ProcedureManager> {
public:
    virtual const char* Name() const = 0;
    // The services of the machine's owner.
    Services& Svc() const;
    void OnEnter() override;
    void OnLeave() override;
};

// Procedures with no behaviour of their own.
class ProcedureCheckVirsion : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureCheckVirsion"; }
};
class ProcedureChangeScene : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureChangeScene"; }
};
class ProcedureEnterGame : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureEnterGame"; }
};

} // namespace rp
