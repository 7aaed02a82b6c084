// The app's memory in a window on the X11 display in DISPLAY (an Xvfb will do): rhythmpad's
// gallery opens every form in turn and each form's peak resident memory while it was open is one
// row. The soaks walk the whole gallery RP_BENCH_SOAK_ROUNDS times (default 5) and open and close
// the video form RP_BENCH_VIDEO_ROUNDS times (default 200); their rows give the resident memory
// after the first round, after the last and the most any later round ended with, so growth after
// the first round shows.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct FormMemory {
    std::string Name;
    double RssMiB = 0, PeakMiB = 0;
};

struct GalleryRun {
    std::vector<FormMemory> FirstRound; // in the order visited
    std::vector<double> RoundRssMiB, RoundPeakMiB;
    int ExitCode = -1;
    std::string Error;
};

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::max(1, std::atoi(v)) : fallback;
}

// Runs the gallery in a window with a user folder of its own, reading its memory lines.
GalleryRun RunGallery(int rounds, const std::string& seconds, const std::string& forms)
{
    GalleryRun run;
    char dir[] = "/tmp/rp-bench-memory-XXXXXX";
    if (!mkdtemp(dir)) {
        run.Error = "no scratch folder";
        return run;
    }
    std::string cmd = std::string("'") + RP_RHYTHMPAD + "' --gallery --gallery-memory --gallery-rounds " +
                      std::to_string(rounds) + " --gallery-seconds " + seconds + " --user-dir '" + dir + "/user'";
    if (!forms.empty()) cmd += " --gallery-forms " + forms;
    cmd += " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        run.Error = "cannot start rhythmpad";
        return run;
    }
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        int round = 0;
        char name[256];
        double rss = 0, peak = 0;
        if (std::sscanf(line, "rhythmpad: gallery: memory: round %d %255s RSS %lf MiB, peak %lf MiB", &round, name,
                        &rss, &peak) == 4) {
            if (round == 1) run.FirstRound.push_back({name, rss, peak});
        } else if (std::sscanf(line, "rhythmpad: gallery: round %d: RSS %lf MiB, peak %lf MiB", &round, &rss, &peak) ==
                   3) {
            run.RoundRssMiB.push_back(rss);
            run.RoundPeakMiB.push_back(peak);
        }
    }
    const int status = pclose(p);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::filesystem::remove_all(dir);
    if (run.ExitCode != 0) run.Error = "rhythmpad --gallery exited with " + std::to_string(run.ExitCode);
    return run;
}

void Skip(benchmark::State& state, const std::string& why)
{
    state.SkipWithError(why.c_str());
    for (auto _ : state) {}
}

void ReportSoak(benchmark::State& state, const GalleryRun& run)
{
    for (auto _ : state) {}
    if (!run.Error.empty() || run.RoundRssMiB.empty()) {
        state.SkipWithError(run.Error.empty() ? "no rounds" : run.Error.c_str());
        return;
    }
    const double first = run.RoundRssMiB.front();
    const double later =
        run.RoundRssMiB.size() > 1 ? *std::max_element(run.RoundRssMiB.begin() + 1, run.RoundRssMiB.end()) : first;
    state.counters["rounds"] = static_cast<double>(run.RoundRssMiB.size());
    state.counters["rss_round1_MiB"] = first;
    state.counters["rss_last_MiB"] = run.RoundRssMiB.back();
    state.counters["growth_after_round1_MiB"] = later - first;
    state.counters["peak_MiB"] = *std::max_element(run.RoundPeakMiB.begin(), run.RoundPeakMiB.end());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        benchmark::RegisterBenchmark("Window/AllForms",
                                     [](benchmark::State& s) { Skip(s, "no DISPLAY (start Xvfb :N, DISPLAY=:N)"); });
    } else {
        setenv("SDL_VIDEODRIVER", "x11", 1);
        static const GalleryRun walk = RunGallery(1, "1", "");
        if (!walk.Error.empty() || walk.FirstRound.empty()) {
            benchmark::RegisterBenchmark("Window/AllForms", [](benchmark::State& s) {
                Skip(s, walk.Error.empty() ? "the gallery reported no form" : walk.Error);
            });
        } else {
            for (const FormMemory& form : walk.FirstRound)
                benchmark::RegisterBenchmark(("Window/" + form.Name).c_str(), [form](benchmark::State& s) {
                    for (auto _ : s) {}
                    s.counters["peak_MiB"] = form.PeakMiB;
                    s.counters["rss_MiB"] = form.RssMiB;
                })->Iterations(1);
            benchmark::RegisterBenchmark("Window/AllForms", [](benchmark::State& s) {
                for (auto _ : s) {}
                double peak = 0;
                for (const FormMemory& f : walk.FirstRound) peak = std::max(peak, f.PeakMiB);
                s.counters["forms"] = static_cast<double>(walk.FirstRound.size());
                s.counters["peak_MiB"] = peak;
            })->Iterations(1);
        }
        benchmark::RegisterBenchmark(
            "Soak/Gallery",
            [](benchmark::State& s) { ReportSoak(s, RunGallery(EnvInt("RP_BENCH_SOAK_ROUNDS", 5), "0", "")); })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(
            "Soak/VideoForm",
            [](benchmark::State& s) {
                ReportSoak(s, RunGallery(EnvInt("RP_BENCH_VIDEO_ROUNDS", 200), "0", "UIVideoForm,UIHelpForm"));
            })
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
