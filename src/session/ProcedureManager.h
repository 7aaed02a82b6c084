#pragma once

#include "framework/Fsm.h"
#include "framework/ManagerBase.h"
#include "framework/Services.h"

#include <functional>

namespace rp {

// Owner of the procedure machine.
class ZeltoComponent;

class ProcedureManager : public ManagerBase {
public:
    // `owner`: the component whose services the procedures use (the hub's when null).
    explicit ProcedureManager(const ZeltoComponent* owner = nullptr) : mOwner(owner) {}

    Services& Svc() const;

    using StateList = Fsm<ProcedureManager>::StateList;

    // The procedures talk to the web API and the forms, which sit above this folder, so the app
    // installs the function that builds them (in the order of ProcedureState).
    static void SetProcedureFactory(std::function<StateList()> factory);

    // The machine; null until Init has built it.
    Fsm<ProcedureManager>* CurrFsm() const { return mCurrFsm; }
    // Builds the eight procedures and the machine, which enters Launch at once.
    void Init();
    void Dispose();

private:
    const ZeltoComponent* mOwner = nullptr;
    Fsm<ProcedureManager>* mCurrFsm = nullptr;
};

} // namespace rp
