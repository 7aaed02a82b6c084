#pragma once

#include "framework/Fsm.h"
#include "framework/ManagerBase.h"

namespace rp {

// Owner of the procedure machine.
class ProcedureManager : public ManagerBase {
public:
    // The machine; null until Init has built it.
    Fsm<ProcedureManager>* CurrFsm() const { return mCurrFsm; }

    // Builds the procedure machine. The procedures come with the network services; until then
    // there is no machine and the component's forwards do nothing.
    void Init();
    void Dispose();

private:
    Fsm<ProcedureManager>* mCurrFsm = nullptr;
};

}  // namespace rp
