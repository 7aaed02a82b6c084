// The rhythmpad app.

#include "app/AppRunner.h"
#include "app/AppGallery.h"
#include "app/AppScript.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/render/GlProbe.h"
#include "engine/ui/AutomationDriver.h"
#include "framework/GameEntry.h"
#include "framework/ZeltoBaseComponent.h"
#include "network/HttpComponent.h"
#include "platform/program/CommandLine.h"
#include "session/ProcedureComponent.h"

#include <malloc.h>
#include <cstring>
#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <typeinfo>

namespace {

// Exit codes.
constexpr int kCannotStart = 1;
// Returned when the launch failed, even if a quit was requested as well.
constexpr int kLaunchFailed = 3;
// A line of the script failed; a script that cannot be opened gives kCannotStart instead.
constexpr int kScriptFailed = 4;
// The frame limit ran out with neither the log-on form, a failure nor a quit request.
constexpr int kStillStarting = 5;

// Reads the live hub and the app's loaded tables, so call it between Start and Stop. Components
// are listed by their dynamic type, which typeid finds through the dereferenced pointer.
void PrintSummary(const rp::AppRunner& app)
{
    auto components = rp::GameEntry::BaseComponents();
    std::printf("rhythmpad: %zu components registered with the hub:\n", components.size());
    for (auto* c : components)
        std::printf("  %-24s instance %d\n", rp::detail::DemangledName(typeid(*c).name()).c_str(), c->InstanceId());
    std::printf("rhythmpad: %zu per-frame and %zu fixed-step objects\n", rp::GameEntry::UpdateComponentCount(),
                rp::GameEntry::FixedUpdateComponentCount());
    std::printf("rhythmpad: %zu tables loaded from %s:\n", app.LoadedTables().size(), app.Options().DataDir.c_str());
    for (const auto& t : app.LoadedTables()) std::printf("  %s\n", t.c_str());
}

// False while there is no procedure component yet, so it can be asked after any frame.
bool ReachedLogOn()
{
    return rp::GameEntry::Procedure && rp::GameEntry::Procedure->CurrProcedureState() == rp::ProcedureState::LogOn;
}

// The last picture of a run that draws them.
void FinalScreenshot(rp::AppRunner& app)
{
    if (app.Options().ScreenshotDir.empty()) return;
    if (auto saved = app.SaveScreenshot("final.png"))
        std::printf("rhythmpad: screenshot %s\n", saved->c_str());
    else
        std::fprintf(stderr, "rhythmpad: no final screenshot: %s\n", saved.error().c_str());
}

// Headless on the machine clock: step until the start-up flow reaches the log-on form, fails, or
// runs out of frames.
int RunHeadless(rp::AppRunner& app)
{
    int frames = 0;
    while (frames < app.Options().Frames) {
        app.StepFrame();
        ++frames;
        // Tested after the step, so the count includes the frame that ended the run: log-on
        // reached in the 40th step reports 40 frames.
        if (app.LaunchFailed() || ReachedLogOn() || app.QuitRequested()) break;
    }
    PrintSummary(app);
    // Only the failure goes to stderr; the two other outcomes are ordinary output, and the exit
    // code tells them apart.
    if (app.LaunchFailed())
        std::fprintf(stderr, "rhythmpad: the web API at %s did not initialise the app: %s\n",
                     rp::GameEntry::Http ? rp::GameEntry::Http->RealWebAccount().c_str() : "?",
                     app.LaunchFailureCause().c_str());
    else
        std::printf("rhythmpad: start-up %s after %d frames\n",
                    ReachedLogOn() ? "reached the log-on form" : "still running", frames);
    // Drawn before the exit code is chosen, so failed and unfinished starts leave a picture too.
    FinalScreenshot(app);
    if (app.LaunchFailed()) return kLaunchFailed;
    // Out of frames before the log-on form is not a finished start-up.
    return ReachedLogOn() || app.QuitRequested() ? 0 : kStillStarting;
}

// Returns kCannotStart when the file or the driver is not there, kScriptFailed at the first
// failing line, and 0 once all lines have run.
int RunScriptFile(rp::AppRunner& app, const std::string& file)
{
    // The option check has only shown that the file exists. Opening it can still fail, for
    // instance without read permission, and then no frame is stepped.
    std::ifstream in(file);
    if (!in) {
        std::fprintf(stderr, "rhythmpad: cannot read the script %s\n", file.c_str());
        return kCannotStart;
    }
    rp::AutomationDriver* driver = app.Driver();
    if (!driver) {
        std::fprintf(stderr, "rhythmpad: scripts need the virtual clock\n");
        return kCannotStart;
    }
    // The hub's properties are filled on the first frame; scripts start after it.
    app.StepFrame();
    auto result = rp::RunScript(*driver, in);
    if (!result) {
        // Written as file:line: message, with the line itself below. A failure in the third line
        // of a.txt starts with "a.txt:3:".
        std::fprintf(stderr, "rhythmpad: %s:%d: %s\n  in: %s\n", file.c_str(), result.error().Line,
                     result.error().Message.c_str(), result.error().Text.c_str());
        // Shows the screen as the failing line left it.
        FinalScreenshot(app);
        return kScriptFailed;
    }
    std::printf("rhythmpad: script %s ran to its end\n", file.c_str());
    FinalScreenshot(app);
    return 0;
}

} // namespace

// Turns the command line into options, starts the app and runs one mode: gallery first, then
// script, then window, then headless. The mode's result is held in rc so that Stop runs before the
// process exits.
int main(int argc, char** argv)
{
    // Pictures and textures are large blocks made and freed as forms come and go. glibc would raise
    // its map threshold after the first such free and serve the rest from the heap, which then
    // keeps its high-water mark; a fixed threshold gives every freed picture back to the system.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The probe run needs none of the app and its argument is not declared to the parser below, so
    // it is answered first, and only when it is the sole argument.
    if (argc == 2 && std::strcmp(argv[1], rp::kGlProbeArgument) == 0) return rp::RunGlProbe();
    rp::AppOptions options;
    // On Linux this path is the running binary itself, which answers the probe argument in the
    // branch above.
    options.GlProbeProgram = "/proc/self/exe";
    CLI::App cli{"rhythmpad: learn and practise rhythm on a practice pad or a MIDI drum kit"};
    bool headless = false;
    bool gallery = false;
    std::string dataDir, userDir, config, screenshotDir, script;
    cli.add_flag("--headless", headless, "run without a window");
    cli.add_option("--frames", options.Frames, "most frames a headless run steps before it exits")
        ->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "read-only data folder (built tables, scenes, templates)");
    cli.add_option("--user-dir", userDir, "folder for preferences, credentials, cache and logs");
    cli.add_option("--config", config, "JSON file of deployment overrides: {\"Http\": {\"WebAccountUrl\": \"...\"}}")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", screenshotDir, "draw offscreen and write PNG screenshots into this folder");
    cli.add_option("--script", script, "run the automation verbs of this file, one a line, headless on a virtual clock")
        ->check(CLI::ExistingFile);
    cli.add_option("--wait-form-seconds", options.WaitFormSeconds, "how long a script's wait-form waits")
        ->check(CLI::NonNegativeNumber);
    // Width first, then height: --size 1280,720 gives first 1280 and second 720. The range is
    // checked after parsing, for both numbers together.
    std::pair<int, int> size{720, 1280};
    cli.add_option("--size", size, "screen shape of a headless run, e.g. --size 1280,720 (default 720,1280)")
        ->delimiter(',');
    cli.add_flag("--gallery", gallery, "show each form of the UI framework in turn with sample contents");
    rp::GalleryOptions galleryOptions;
    cli.add_option("--gallery-rounds", galleryOptions.Rounds,
                   "walk the gallery's forms this many times, printing the memory")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--gallery-memory", galleryOptions.FormMemory,
                 "print each gallery form's resident and peak memory while it was open");
    cli.add_option("--gallery-seconds", galleryOptions.WindowSeconds, "how long each gallery form shows in a window")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_option("--gallery-forms", galleryOptions.Only, "only these gallery entries, e.g. UIVideoForm,UIHelpForm")
        ->delimiter(',');
    rp::AddVersionFlag(cli, "rhythmpad");
    // A value means the run is over already, and it becomes the exit code. Below this line the
    // option checks have passed.
    if (auto done = rp::ParseCommandLine(cli, "rhythmpad", argc, argv)) return *done;

    // Scripts run on the virtual clock, which only a headless run has.
    options.Headless = headless || !script.empty();
    // A headless gallery steps the virtual clock too, so its pictures are the same run to run.
    options.RealTime = script.empty() && !(gallery && options.Headless);
    // Needs Headless settled first. --script alone gives virtual time and virtual audio,
    // --headless alone gives machine time and virtual audio, and no flags give machine time and
    // sdl.
    options.AudioBackend = options.Headless ? "virtual" : "sdl";
    options.DataDir = dataDir;
    options.UserDir = userDir;
    options.ConfigFile = config;
    options.ScreenshotDir = screenshotDir;
    // Naming a screenshot folder is what turns drawing on; without one FinalScreenshot returns at
    // once.
    options.Pictures = !screenshotDir.empty();
    // Both limits are allowed values: 320,4096 passes and 319,720 does not. The check also applies
    // to runs with a window.
    if (size.first < 320 || size.second < 320 || size.first > 4096 || size.second > 4096) {
        std::fprintf(stderr, "rhythmpad: --size takes a width and a height of 320 to 4096 pixels\n");
        return 2;
    }
    options.Width = size.first;
    options.Height = size.second;

    rp::AppRunner app(options);
    // A failed start returns without calling Stop; the Stop at the end belongs to a started app.
    if (auto started = app.Start(); !started) {
        rp::Log::Error("rhythmpad cannot start: " + started.error());
        std::fprintf(stderr, "rhythmpad: cannot start: %s\n", started.error().c_str());
        return kCannotStart;
    }
    int rc = 0;
    // With both --gallery and --script the gallery runs and the script is not read, though the
    // script still made the run headless.
    if (gallery) {
        galleryOptions.ScreenshotDir = screenshotDir;
        rc = rp::RunGallery(app, galleryOptions);
    } else if (!script.empty()) {
        rc = RunScriptFile(app, script);
    } else if (app.HasWindow()) {
        // rc stays 0 here, whatever state the app was in when the window run ended.
        app.RunWindow();
        FinalScreenshot(app);
    } else {
        // A window was wanted but did not come up, so the reason is printed before the headless
        // loop takes over.
        if (!options.Headless)
            std::printf("rhythmpad: %s: running headless instead of opening a window\n", app.WindowFallback().c_str());
        rc = RunHeadless(app);
    }
    // Comes after the mode has taken its final screenshot, which needs the running app.
    app.Stop();
    return rc;
}
