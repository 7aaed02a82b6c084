#pragma once

#include "framework/EventUserData.h"
#include "network/HttpCallBackArgs.h"
#include "procedures/ProcedureBase.h"
#include "ui/forms/LaunchFailure.h"

#include <string>

namespace rp {

struct RetInitProto;

// Initialises against the web API, applies the reply to the session and moves on to Preload. A
// failure is sent with its cause (LaunchError); the launch form's retry (LaunchRetry) asks again.
class ProcedureLaunch : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureLaunch"; }
    void OnEnter() override;
    void OnLeave() override;

    void OnWebAccountInit(HttpCallBackArgs& args);

private:
    void Send();
    void Fail(LaunchFailure cause, const std::string& detail);
    void OnRetry(const EventUserData& data);
    void Apply(const RetInitProto& reply);

    bool mWaiting = false;
};

} // namespace rp
