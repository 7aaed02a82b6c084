#pragma once

#include "framework/BaseParams.h"
#include "framework/PoolLease.h"
#include "procedures/ProcedureBase.h"

namespace rp {

class ProcedureLogOn : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureLogOn"; }
    void OnEnter() override;
    void OnLeave() override;
};

// Runs the rhythm game's scene on top of what is loaded; leaving opens the game list.
class ProcedureGameLevel : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureGameLevel"; }
    void OnEnter() override;
    void OnLeave() override;
    void OnDestroy() override;

private:
    // The game list may read its user data after opening, so the record goes back to the pool
    // at the next leave.
    PoolLease<BaseParams> mGameListParams;
};

} // namespace rp
