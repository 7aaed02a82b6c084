#pragma once

namespace rp {

class AutomationDriver;

// Desktop services in a run without a window. The gallery picker answers from what the script
// queued (`pick-file FILE`, or `pick-file` to cancel; a request with nothing queued is cancelled
// and logged), and `expect-opened-url URL` checks the last address the app opened in the browser.
void InstallScriptedPicker();
void RemoveScriptedPicker();
void RegisterDesktopVerbs(AutomationDriver& driver);

} // namespace rp
