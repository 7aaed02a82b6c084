#pragma once

#include "framework/BaseParams.h"
#include "framework/EventUserData.h"
#include "framework/PoolLease.h"
#include "procedures/ProcedureBase.h"

#include <memory>

namespace rp {

class BaseParams;
class TimeAction;

// Loads every table while the shown progress climbs at 40 a second, holds at 99 until a second
// after the last table, then goes to LogOn.
class ProcedurePreload : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedurePreload"; }
    void OnEnter() override;
    void OnUpdate() override;
    void OnLeave() override;

    float TargetProgress() const { return mTargetProgress; }
    float CurrProgress() const { return mCurrProgress; }

private:
    void OnLoadOneDataTableComplete(const EventUserData& data);
    void OnLoadDataTableComplete(const EventUserData& data);

    float mTargetProgress = 0;
    float mCurrProgress = 0;
    PoolLease<BaseParams> mPreloadParams;
    std::shared_ptr<TimeAction> mHoldTimer;
};

} // namespace rp
