/*
 * Adds the app's own verbs to the automation driver and runs scripts of them line by line.
 * RegisterAppVerbs lets the other verb groups register first, then adds waits, form opening and
 * screenshots; each verb checks its arguments and returns a Result with a message on failure. The
 * waits step frames through the driver's host until IsFormOpen or WebIdle gives the wanted answer
 * or the time is up. Verbs that need the driver hold it by reference, so it must outlive them.
 */
#include "app/AppScript.h"

#include "app/DesktopVerbs.h"
#include "app/ProgramVerbs.h"
#include "app/TextVerbs.h"

#include "device/DeviceVerbs.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/render/IRenderer.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/AutomationDriver.h"
#include "engine/ui/VerbArgs.h"
#include "framework/GameEntry.h"
#include "network/HttpComponent.h"
#include "network/HttpManager.h"
#include "ui/UIComponent.h"
#include "ui/UIFormBase.h"
#include "ui/UIFormId.h"

#include <chrono>
#include <cmath>
#include <thread>

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace rp {

namespace {

using verb::Args;
using verb::Fail;
using verb::ParseSeconds;
using verb::Result;
using verb::SecondsText;

// The names of UIFormId, by id.
constexpr std::array<const char*, 36> kFormNames = {
    "Test",
    "UILoading",
    "UINetLoading",
    "UITip",
    "UIDialog",
    "UILaunch",
    "UILogOn",
    "UIWeb",
    "UIPhoneLogOn",
    "UIReg",
    "UIForget",
    "UIMain",
    "UIRanking",
    "UIBluetooth",
    "UIContact",
    "UIHelp",
    "UIUserInfo",
    "UIVideo",
    "UIRecord",
    "UIMetronome",
    "UIMetronomePause",
    "UIMetronomeSetting",
    "UIGrowthProcess",
    "UIGameList",
    "UIWork",
    "UIStore",
    "UIHomeSetting",
    "UIAlienStart",
    "UIAlienTalk",
    "UIAlienMask",
    "UIAlienMain",
    "UISignalConditioning",
    "UIGameResult",
    "UICourseSelect",
    "UIGameLoading",
    "UIDrumKit",
};

// A form counts when it is showing, not merely present: its node is active along with its parents
// and the component is enabled. An inactive root ends the search at once, since nothing below it
// can be active in the hierarchy.
bool AnyActiveForm(Node* node, int32_t id)
{
    if (!node || !node->ActiveInHierarchy()) return false;
    for (UIFormBase* form : node->GetComponentsInChildren<UIFormBase>(false))
        if (form->FormId() == id && form->GetNode()->ActiveInHierarchy() && form->Enabled()) return true;
    return false;
}

} // namespace

// Idle takes four things together: an empty queue, no busy routine, no transfer in flight and no
// UINetLoading form. Without an Http component or its manager there is nothing to wait for, which
// counts as idle too.
bool WebIdle()
{
    if (!GameEntry::Http || !GameEntry::Http->Manager()) return true;
    const HttpManager& manager = *GameEntry::Http->Manager();
    const HttpRoutine* current = manager.CurrentRoutine();
    // Downloads (a song's score and audio, pictures) share the web client with the API calls.
    return manager.QueuedCount() == 0 && (!current || !current->IsBusy()) &&
           GameEntry::Http->Client().InFlight() == 0 && !IsFormOpen(UIFormId::UINetLoading);
}

// Takes a number or a name: "11", "UIMain" and "UIMainForm" all give 11. Names match by exact
// case. A number is not checked against the table, so "99" gives 99, but "-1" gives nothing.
std::optional<int32_t> ParseFormId(std::string_view text)
{
    int32_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be digits to count as a number; "12x" stops early, goes on as a name and
    // matches none.
    if (error == std::errc() && end == text.data() + text.size())
        return id >= 0 ? std::optional<int32_t>(id) : std::nullopt;
    std::string_view name = text;
    for (size_t i = 0; i < kFormNames.size(); ++i) {
        const std::string_view known = kFormNames[i];
        if (name == known || (name.size() == known.size() + 4 && name.substr(0, known.size()) == known &&
                              name.substr(known.size()) == "Form"))
            return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

// An id outside the table comes back as its digits, so messages have something to print for 99 as
// well.
std::string FormIdName(int32_t id)
{
    if (id >= 0 && static_cast<size_t>(id) < kFormNames.size()) return kFormNames[static_cast<size_t>(id)];
    return std::to_string(id);
}

bool IsFormOpen(int32_t id)
{
    // The manager is asked first; the walk below also finds active forms in the scene that it does
    // not report as open.
    if (GameEntry::UI && GameEntry::UI->Manager().IsOpen(id)) return true;
    World* world = World::Current();
    if (!world) return false;
    for (Node* root : world->Roots())
        if (AnyActiveForm(root, id)) return true;
    return false;
}

namespace {

enum class FormWait : uint8_t { Open, Closed };

// wait-form ID [SECONDS] and wait-form-closed: frames until the form is open (closed).
AutomationDriver::Verb WaitForForm(AutomationDriver& driver, FormWait wait, float defaultSeconds)
{
    const std::string name = wait == FormWait::Open ? "wait-form" : "wait-form-closed";
    // The verb runs after this function has returned, so the settings are copied into it and just
    // the driver is a reference.
    return [&driver, wait, defaultSeconds, name](const Args& args) -> Result {
        if (args.empty() || args.size() > 2) return Fail("usage: " + name + " ID [SECONDS]");
        const auto id = ParseFormId(args[0]);
        if (!id) return Fail(name + ": no form " + args[0]);
        // Both branches end up as an optional, so the default passes the next test and a badly
        // written argument alone fails it.
        const auto timeout = args.size() == 2 ? ParseSeconds(args[1]) : defaultSeconds;
        if (!timeout) return Fail(name + ": seconds must be a number of 0 or more, not " + args[1]);
        const bool open = wait == FormWait::Open;
        // One comparison serves both verbs: for wait-form-closed, open is false, so the wait ends
        // once IsFormOpen turns false.
        if (driver.Host().RunUntil([&] { return IsFormOpen(*id) == open; }, *timeout, driver.FrameStep)) return {};
        const std::string form = name + ": " + FormIdName(*id) + " (" + std::to_string(*id) + ")";
        const std::string after = " after " + SecondsText(*timeout) + " s";
        if (!open) return Fail(form + " is still open" + after);
        // The list of requested forms tells a script that forgot to open the form from a form that
        // failed to show.
        std::string requested = "it was never asked for";
        if (GameEntry::UI)
            for (int32_t asked : GameEntry::UI->RequestedForms())
                if (asked == *id) requested = "it was asked for but did not come up (see the log)";
        return Fail(form + " is not open" + after + ": " + requested);
    };
}

} // namespace

void RegisterAppVerbs(AutomationDriver& driver, std::filesystem::path screenshotDir, float waitFormSeconds)
{
    RegisterDeviceVerbs(driver);
    RegisterProgramVerbs(driver);
    RegisterDesktopVerbs(driver);
    RegisterTextVerbs(driver);
    driver.RegisterVerb("wait-form", WaitForForm(driver, FormWait::Open, waitFormSeconds));
    // A back button's form goes with its closing style: frames until it is no longer open.
    driver.RegisterVerb("wait-form-closed", WaitForForm(driver, FormWait::Closed, waitFormSeconds));
    driver.RegisterVerb("wait-idle", [&driver, waitFormSeconds](const Args& args) -> Result {
        if (args.size() > 1) return Fail("usage: wait-idle [SECONDS]");
        const auto timeout = args.empty() ? waitFormSeconds : ParseSeconds(args[0]);
        if (!timeout) return Fail("wait-idle: seconds must be a number of 0 or more, not " + args[0]);
        // The server answers on the machine clock: frames run without moving the virtual clock,
        // so the wait changes no timer, countdown or animation of the app.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(*timeout);
        // Idleness is tested before the deadline, so a wait of 0 seconds succeeds when nothing is
        // running.
        while (!WebIdle()) {
            if (std::chrono::steady_clock::now() > end)
                return Fail("wait-idle: web requests still running after " + SecondsText(*timeout) + " s");
            driver.Host().Step(0.f);
            // Gives the processor a rest between checks, as a frame of zero length may be over at
            // once.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return {};
    });
    // Parts that run on the machine clock (a video, a download) need real seconds to pass.
    driver.RegisterVerb("step-real", [&driver](const Args& args) -> Result {
        // A wrong number of arguments becomes an empty value, so it meets the same usage message
        // as a bad number.
        const auto real = args.size() == 1 ? ParseSeconds(args[0]) : std::nullopt;
        if (!real || *real > 600) return Fail("usage: step-real SECONDS (0 to 600)");
        const float seconds = *real;
        const auto start = std::chrono::steady_clock::now();
        // With a FrameStep of 1/60, 2 seconds make 120 frames; a time under half a step rounds to
        // none.
        const int frames = static_cast<int>(std::lround(seconds / driver.FrameStep));
        for (int i = 1; i <= frames; ++i) {
            driver.Host().Step(driver.FrameStep);
            // Each wake-up is counted from the start, not from the previous frame, so delays do
            // not add up: frame 60 is due at 1 s, and a late loop skips sleeping until it has
            // caught up.
            std::this_thread::sleep_until(start +
                                          std::chrono::duration<double>(i * static_cast<double>(driver.FrameStep)));
        }
        return {};
    });
    driver.RegisterVerb("open-form", [](const Args& args) -> Result {
        if (args.size() != 1) return Fail("usage: open-form ID");
        const auto id = ParseFormId(args[0]);
        if (!id) return Fail("open-form: no form " + args[0]);
        if (!GameEntry::UI) return Fail("open-form: the UI component is not running yet (step a frame first)");
        // Success means that the form was asked for; a script uses wait-form to learn that it came
        // up.
        GameEntry::UI->OpenUIForm(*id);
        return {};
    });
    // The folder is moved into the verb because the parameter is gone by the time a script calls
    // it.
    driver.RegisterVerb("screenshot", [&driver, dir = std::move(screenshotDir)](const Args& args) -> Result {
        if (args.size() != 1) return Fail("usage: screenshot FILE");
        std::filesystem::path file = args[0];
        // "menu" becomes menu.png, while a name with an extension keeps its own.
        if (file.extension().empty()) file += ".png";
        if (file.is_relative() && !dir.empty()) file = dir / file;
        IRenderer* renderer = driver.UI().Renderer();
        if (!renderer || renderer->Kind() == RendererKind::Null)
            return Fail("screenshot: this run draws no pictures (give --screenshot DIR)");
        std::error_code ec;
        if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
        return driver.Screenshot(file);
    });
}

// Stops at the first line that fails and returns its number, its text and the driver's message;
// later lines do not run.
tl::expected<void, ScriptFailure> RunScript(AutomationDriver& driver, std::istream& lines)
{
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted for blank lines too, and before the line runs, so the number matches what an
        // editor shows, from 1.
        ++number;
        // Lines from a file with Windows line ends still carry the carriage return, which would
        // otherwise stick to the last argument.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto done = driver.RunLine(line); !done) return tl::unexpected(ScriptFailure{number, line, done.error()});
    }
    return {};
}

} // namespace rp
