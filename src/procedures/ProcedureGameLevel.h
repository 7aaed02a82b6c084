#pragma once

#include "framework/BaseParams.h"
#include "framework/PoolLease.h"
#include "procedures/ProcedureBase.h"

namespace rp {

// Runs the rhythm game's scene on top of what is loaded; leaving opens the course song list at
// the cached course level.
class ProcedureGameLevel : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureGameLevel"; }
    void OnEnter() override;
    void OnLeave() override;
    void OnDestroy() override;

private:
    // The song list reads its user data when it opens, a frame later: the record goes back to
    // the pool at the next leave.
    PoolLease<BaseParams> mGameListParams;
};

} // namespace rp
