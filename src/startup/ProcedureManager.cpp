/*
 * Dispose drops the machine pointer without deleting what it points to.
 */
#include "startup/ProcedureManager.h"

namespace rp {

void ProcedureManager::Init() {}

void ProcedureManager::Dispose() { mCurrFsm = nullptr; }

}  // namespace rp
