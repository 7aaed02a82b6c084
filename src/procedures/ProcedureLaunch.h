#pragma once

#include "network/HttpCallBackArgs.h"
#include "procedures/ProcedureBase.h"

namespace rp {

struct RetInitProto;

// Initialises against the web API, applies the reply to the session and moves on to Preload.
class ProcedureLaunch : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureLaunch"; }
    void OnEnter() override;

    void OnWebAccountInit(HttpCallBackArgs& args);

private:
    void Apply(const RetInitProto& reply);
};

} // namespace rp
