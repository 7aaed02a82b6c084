#include "app/AppGallery.h"

#include "app/AppRunner.h"
#include "app/AppScript.h"
#include "framework/GameEntry.h"
#include "tables/DataTableComponent.h"
#include "ui/UIComponent.h"
#include "ui/UIFormId.h"
#include "ui/UIGallery.h"

#include <algorithm>
#include <cstdio>

namespace rp {

namespace {

constexpr int kOpenFrames = 600;  // a form that is not open after this many frames is a failure
constexpr int kSettleFrames = 30; // lets the show-style tween finish before the picture
constexpr int kFramesPerSecond = 60;

// False when the window was closed.
bool Frames(AppRunner& app, int frames)
{
    for (int i = 0; i < frames; ++i) {
        if (app.HasWindow()) {
            app.PumpEvents();
            if (app.QuitRequested()) return false;
        }
        app.StepFrame();
    }
    return true;
}

bool FormTableLoaded(const AppRunner& app)
{
    const auto& tables = app.LoadedTables();
    return std::find(tables.begin(), tables.end(), "Sys_UIForm") != tables.end();
}

// The forms come from the form table, which the start-up flow reads once the web API has
// answered; without a web API the gallery reads the tables itself.
bool LoadFormTable(AppRunner& app)
{
    for (int i = 0; i < kOpenFrames && !FormTableLoaded(app) && !app.LaunchFailed(); ++i)
        if (!Frames(app, 1)) return false;
    if (!FormTableLoaded(app) && GameEntry::DataTable && GameEntry::DataTable->DataTableManager)
        GameEntry::DataTable->DataTableManager->LoadDataTable();
    for (int i = 0; i < kOpenFrames && !FormTableLoaded(app); ++i)
        if (!Frames(app, 1)) return false;
    return FormTableLoaded(app);
}

} // namespace

namespace {

// One round through every form; false when the window was closed.
// With FormMemory each form's peak is its own; `peakMiB` keeps the highest of them.
bool WalkForms(AppRunner& app, UIComponent& ui, const GalleryOptions& options, int round, int& failures,
               double& peakMiB)
{
    const std::filesystem::path& screenshotDir = options.ScreenshotDir;
    const int windowFrames = std::max(1, static_cast<int>(options.WindowSeconds * kFramesPerSecond));
    for (const UIGalleryEntry& entry : UIGallery::Entries()) {
        if (!options.Only.empty() &&
            std::find(options.Only.begin(), options.Only.end(), entry.Name) == options.Only.end())
            continue;
        ui.CloseAllForm();
        if (!Frames(app, 1)) return false;
        if (options.FormMemory) ResetPeakMemory();
        entry.Open(ui);
        int waited = 0;
        while (!IsFormOpen(entry.FormId) && waited < kOpenFrames) {
            if (!Frames(app, 1)) return false;
            ++waited;
        }
        if (!IsFormOpen(entry.FormId)) {
            std::fprintf(stderr, "rhythmpad: gallery: %s did not open\n", entry.Name.c_str());
            ++failures;
            continue;
        }
        Frames(app, 1);
        if (entry.Fill) entry.Fill(ui);
        if (!Frames(app, kSettleFrames)) return false;
        if (entry.Finish) {
            entry.Finish(ui);
            if (!Frames(app, 1)) return false;
        }
        // The gallery runs without a web API, so a form that asks it on opening gets a failure
        // tip over its sample contents; the picture is of the form, not of that tip.
        if (entry.FormId != UIFormId::UITip && IsFormOpen(UIFormId::UITip)) {
            ui.HideUIForm(UIFormId::UITip);
            if (!Frames(app, 1)) return false;
        }
        if (!screenshotDir.empty()) {
            auto saved = app.SaveScreenshot(screenshotDir / (entry.Name + ".png"));
            if (saved)
                std::printf("rhythmpad: gallery: %s\n", saved->string().c_str());
            else {
                std::fprintf(stderr, "rhythmpad: gallery: %s: %s\n", entry.Name.c_str(), saved.error().c_str());
                ++failures;
            }
        }
        if (app.HasWindow() && !Frames(app, windowFrames)) return false;
        if (options.FormMemory) {
            const ProcessMemory m = ReadProcessMemory();
            std::printf("rhythmpad: gallery: memory: round %d %s RSS %.1f MiB, peak %.1f MiB\n", round,
                        entry.Name.c_str(), m.RssMiB, m.PeakMiB);
            std::fflush(stdout);
            peakMiB = std::max(peakMiB, m.PeakMiB);
        }
    }
    return true;
}

} // namespace

ProcessMemory ReadProcessMemory()
{
    ProcessMemory m;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) m.RssMiB = static_cast<double>(kb) / 1024.0;
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) m.PeakMiB = static_cast<double>(kb) / 1024.0;
    }
    std::fclose(f);
    return m;
}

bool ResetPeakMemory()
{
    // "5" resets the peak resident size (proc(5), clear_refs).
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

int RunGallery(AppRunner& app, const GalleryOptions& options)
{
    const int rounds = options.Rounds;
    // The hub's properties are filled on the first frame.
    Frames(app, 1);
    if (!GameEntry::UI) {
        std::fprintf(stderr, "rhythmpad: the gallery needs the UI component of the main scene\n");
        return 1;
    }
    if (!LoadFormTable(app)) {
        std::fprintf(stderr, "rhythmpad: the gallery cannot read the form table\n");
        return 1;
    }
    for (const std::string& name : options.Only) {
        const auto& all = UIGallery::Entries();
        if (std::none_of(all.begin(), all.end(), [&](const UIGalleryEntry& e) { return e.Name == name; })) {
            std::fprintf(stderr, "rhythmpad: the gallery has no entry %s\n", name.c_str());
            return 1;
        }
    }
    UIComponent& ui = *GameEntry::UI;
    int failures = 0;
    for (int round = 1; round <= rounds; ++round) {
        double formPeak = 0;
        if (!WalkForms(app, ui, options, round, failures, formPeak)) break;
        // Read with every form closed, so what a round leaves behind shows, not the last form.
        ui.CloseAllForm();
        if (!Frames(app, kSettleFrames)) break;
        const ProcessMemory m = ReadProcessMemory();
        if (rounds > 1 || options.FormMemory) {
            const double peak = std::max(m.PeakMiB, formPeak);
            std::printf("rhythmpad: gallery: round %d: RSS %.1f MiB, peak %.1f MiB\n", round, m.RssMiB, peak);
            std::fflush(stdout);
        }
    }
    ui.CloseAllForm();
    return failures ? 1 : 0;
}

} // namespace rp
