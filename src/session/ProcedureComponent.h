#pragma once

#include <memory>
#include <string>

#include "framework/FsmState.h"
#include "framework/IUpdateComponent.h"
#include "framework/ZeltoBaseComponent.h"
#include "session/ProcedureManager.h"
#include "session/ProcedureState.h"

namespace rp {

// GameEntry::Procedure: runs the app's top-level procedures once per frame.
class ProcedureComponent : public ZeltoBaseComponent, public IUpdateComponent {
public:
    ProcedureComponent();
    ~ProcedureComponent() override;

    ProcedureManager& Manager() { return *mProcedureManager; }

    // Launch while there is no machine.
    ProcedureState CurrProcedureState() const;
    FsmState<ProcedureManager>* CurrProcedure() const;
    // A request for the current state is ignored.
    void ChangeState(ProcedureState state);

    template<class TData>
    void SetData(const std::string& key, TData value)
    {
        if (auto* fsm = mProcedureManager->CurrFsm()) fsm->SetData(key, std::move(value));
    }
    template<class TData>
    TData GetData(const std::string& key) const
    {
        auto* fsm = mProcedureManager->CurrFsm();
        return fsm ? fsm->template GetData<TData>(key) : TData{};
    }

    void OnAwake() override;
    void OnStart() override;
    void OnUpdate() override;
    void ShutDown() override;

private:
    std::unique_ptr<ProcedureManager> mProcedureManager;
};

} // namespace rp
