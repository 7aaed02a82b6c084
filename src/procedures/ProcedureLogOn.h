/*
 * Declares the procedure that opens the log-on form and clears the forms afterwards.
 */
#pragma once

#include "procedures/ProcedureBase.h"

namespace rp {

class ProcedureLogOn : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureLogOn"; }
    void OnEnter() override;
    void OnLeave() override;
};

} // namespace rp
