// The rhythmpad app.

#include "app/AppRunner.h"
#include "engine/Log.h"
#include "framework/GameEntry.h"
#include "framework/ZeltoBaseComponent.h"
#include "engine/ComponentRegistry.h"
#include "network/HttpComponent.h"
#include "startup/ProcedureComponent.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <typeinfo>

namespace {

void PrintSummary(const rp::AppRunner& app)
{
    auto components = rp::GameEntry::BaseComponents();
    std::printf("rhythmpad: %zu components registered with the hub:\n", components.size());
    for (auto* c : components)
        std::printf("  %-24s instance %d\n", rp::detail::DemangledName(typeid(*c).name()).c_str(), c->InstanceId());
    std::printf("rhythmpad: %zu per-frame and %zu fixed-step objects\n", rp::GameEntry::UpdateComponentCount(),
                rp::GameEntry::FixedUpdateComponentCount());
    std::printf("rhythmpad: %zu tables loaded from %s:\n", app.LoadedTables().size(), app.Options().DataDir.c_str());
    for (const auto& t : app.LoadedTables())
        std::printf("  %s\n", t.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    rp::AppOptions options;
    CLI::App cli{"rhythmpad: learn and practise rhythm on a practice pad or a MIDI drum kit"};
    std::string dataDir, userDir, config;
    cli.add_flag("--headless", options.Headless, "run without a window");
    cli.add_option("--frames", options.Frames, "most frames a headless run steps before it exits")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", dataDir, "read-only data folder (built tables, scenes, templates)");
    cli.add_option("--user-dir", userDir, "folder for preferences, credentials, cache and logs");
    cli.add_option("--config", config, "user config file with deployment overrides");
    CLI11_PARSE(cli, argc, argv);
    options.RealTime = true;
    options.DataDir = dataDir;
    options.UserDir = userDir;
    options.ConfigFile = config;

    rp::AppRunner app(options);
    if (auto started = app.Start(); !started) {
        rp::Log::Error("rhythmpad cannot start: " + started.error());
        return 1;
    }
    // Headless: step until the start-up flow reaches the log-on form, fails, or runs out of frames.
    int frame = 0;
    for (; frame < options.Frames; ++frame) {
        app.StepFrame();
        if (app.LaunchFailed() || (rp::GameEntry::Procedure &&
                                   rp::GameEntry::Procedure->CurrProcedureState() == rp::ProcedureState::LogOn))
            break;
    }
    PrintSummary(app);
    const bool reachedLogOn =
        rp::GameEntry::Procedure && rp::GameEntry::Procedure->CurrProcedureState() == rp::ProcedureState::LogOn;
    if (app.LaunchFailed())
        std::printf("rhythmpad: the web API at %s did not initialise the app (is rhythmpad-server running?)\n",
                    rp::GameEntry::Http ? rp::GameEntry::Http->RealWebAccount().c_str() : "?");
    else
        std::printf("rhythmpad: start-up %s after %d frames\n", reachedLogOn ? "reached the log-on form" : "still running", frame + 1);
    app.Stop();
    return app.LaunchFailed() ? 3 : 0;
}
