#pragma once

namespace rp {

// Gives the procedure machine its eight procedures; the app calls it before the first frame.
void InstallProcedures();

} // namespace rp
