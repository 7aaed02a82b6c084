#pragma once
// Scripts of `rhythmpad --script FILE`: one automation verb a line, run in order on the virtual
// clock; the first line that fails ends the run.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

#include <tl/expected.hpp>

namespace rp {

class AutomationDriver;

// Where a script stopped.
struct ScriptFailure {
    int Line = 0;     // 1-based
    std::string Text; // the line as written
    std::string Message;
};

// The app's verbs on top of the driver's own:
//   wait-form ID [SECONDS]   frames until the form (an id, "UILaunch" or "UILaunchForm") is open
//   open-form ID             asks the form manager for the form
//   wait-idle [SECONDS]      frames until no web request or download is queued or in flight; they wait on
//                            the machine clock and leave the virtual clock where it is
//   screenshot FILE          a relative FILE goes into screenshotDir; ".png" is added when missing
//   type-output PATH PROGRAM [ARGS...]   types what PROGRAM printed (ProgramVerbs.h)
//   pick-file [FILE], expect-opened-url URL   the gallery picker and the browser (DesktopVerbs.h)
// and the device verbs (pad-stroke, pad-button, midi-note-on/off, midi-attach/detach).
void RegisterAppVerbs(AutomationDriver& driver, std::filesystem::path screenshotDir, float waitFormSeconds);

// Runs every line; the failing line and the driver's message on the first failure.
[[nodiscard]] tl::expected<void, ScriptFailure> RunScript(AutomationDriver& driver, std::istream& lines);

// Form ids by number or name, with or without the "Form" ending.
std::optional<int32_t> ParseFormId(std::string_view text);
// "UILaunch" for 5; the number for ids without a name.
std::string FormIdName(int32_t id);
// An open form by the form manager, or any active form of that id in the scene.
bool IsFormOpen(int32_t id);
// No web request queued, in flight or behind the network-wait form.
bool WebIdle();

} // namespace rp
