#pragma once

namespace rp {

struct Services;

// Puts the account steps behind the dialog's confirm: binding a pad by its code, changing the
// nickname and deleting the account. Empty inputs are refused with their hint; a failed reply
// shows its code's tip and leaves the dialog open and everything as it was.
void InstallAccountDialogSteps(Services& services);

} // namespace rp
