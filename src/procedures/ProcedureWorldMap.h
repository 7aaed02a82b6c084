#pragma once

#include "procedures/ProcedureBase.h"

namespace rp {

// The state the main screens run in, from a log-on until a log-out or a game level; the main
// form opens once the machine is here.
class ProcedureWorldMap : public ProcedureBase {
public:
    const char* Name() const override { return "ProcedureWorldMap"; }
};

} // namespace rp
