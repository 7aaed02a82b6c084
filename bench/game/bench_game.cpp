// A level of a 10,000-note song: how long the hand-over from the loader takes (building the
// notation player's chart and the visuals near the judgement line), and the worst and mean frame
// while the whole song plays at 60 frames a second with a stroke on every note, drawn as the
// level's own form draws it (staff, notes, beat grid, hit effects and labels); beside it the same
// frames of an empty canvas, which is what the machine alone adds.
#include <benchmark/benchmark.h>

#include "engine/ComponentRegistry.h"
#include "engine/World.h"
#include "framework/AudioComponent.h"
#include "framework/EventComponent.h"
#include "platform/audio/IAudioService.h"
#include "engine/HeadlessHost.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UISystem.h"
#include "framework/GameEntry.h"
#include "framework/ResourceComponent.h"
#include "game/AlienGameManager.h"
#include "game/UIAlienMainForm.h"
#include "score/Json2Notation.h"
#include "score/NotationPlayer.h"
#include "score/ScoreComponents.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <random>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "support/LongScore.h"

namespace rp {
namespace {

constexpr int kNotes = 10000;

std::shared_ptr<NoteData> LongScore()
{
    return Json2Notation::JsonToData(bench::LongScoreJson(kNotes));
}

struct Level {
    // With `draw`, every frame is drawn offscreen at the phone's size.
    std::unique_ptr<SdlRenderer> Renderer;
    HeadlessHost Host{RP_CONTENT_DIR};
    std::unique_ptr<UISystem> UI;
    NotationPlayer* Player = nullptr;
    double SongTime = 0;

    explicit Level(bool everyVisual, bool draw = false)
    {
        GameEntry::ResetForTests();
        ComponentRegistry& registry = Host.GetWorld().Registry();
        RegisterScoreComponents(registry);
        RegisterUIComponents(registry);
        if (draw) {
            auto renderer = SdlRenderer::CreateOffscreen(720, 1280);
            if (renderer) Renderer = std::move(*renderer);
            UI = std::make_unique<UISystem>(Host.GetWorld(), Renderer.get());
        }
        // The hit effects' template comes from the content folder, as in the app.
        auto* resource = Node::Create("Resource")->AddComponent<ResourceComponent>();
        resource->GameTemplatePath = "game/";
        GameEntry::Resource = resource;
        Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        // The beat grid beside the notes, as the level's staff has it.
        Node* grid = Node::Create("Grid", canvas);
        Player = Node::Create("NotationPlayer", canvas)->AddComponent<NotationPlayer>();
        Player->grid = Ref<Node>(grid);
        auto templates = NoteTemplates::LoadFolder(std::string(RP_CONTENT_DIR) + "/game/notes");
        if (templates) Player->templates = *templates;
        if (everyVisual) {
            // The whole score at once, as the player built it before it had a window.
            Player->WindowBehind = std::numeric_limits<float>::infinity();
            Player->WindowAhead = std::numeric_limits<float>::infinity();
        }
        Player->SongTime = [this] { return SongTime; };
        Host.Step(1.0f / 60);
    }
    ~Level()
    {
        Host.GetWorld().Shutdown();
        GameEntry::ResetForTests();
    }
};

// Arg 0: visuals near the judgement line; 1: every visual of the score.
void BM_LevelStart10kNotes(benchmark::State& state)
{
    Level level(state.range(0) == 1);
    auto data = LongScore();
    for (auto _ : state) {
        level.Player->ClearNotation();
        level.Player->CreateNotation(data);
        state.PauseTiming();
        level.Host.Step(1.0f / 60); // the old visuals go at the end of the frame
        state.ResumeTiming();
    }
    state.counters["visuals"] = double(level.Player->LiveVisuals());
}
BENCHMARK(BM_LevelStart10kNotes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The level's form at the phone's size, drawn offscreen every frame, with its player on a song
// clock of our own.
struct DrawnLevel {
    std::unique_ptr<SdlRenderer> Renderer;
    HeadlessHost Host{RP_CONTENT_DIR};
    std::unique_ptr<UISystem> UI;
    UIAlienMainForm* Form = nullptr;
    NotationPlayer* Player = nullptr;
    double SongTime = 0;
    std::string Error;

    explicit DrawnLevel(bool withForm)
    {
        GameEntry::ResetForTests();
        ComponentRegistry& registry = Host.GetWorld().Registry();
        RegisterScoreComponents(registry);
        RegisterUIComponents(registry);
        UIAlienMainForm::Register(registry);
        auto renderer = SdlRenderer::CreateOffscreen(720, 1280);
        if (!renderer) {
            Error = "no offscreen renderer";
            return;
        }
        Renderer = std::move(*renderer);
        UI = std::make_unique<UISystem>(Host.GetWorld(), Renderer.get());
        // The counts, score and badges follow the manager's events.
        GameEntry::Event = Node::Create("Event")->AddComponent<EventComponent>();
        auto* resource = Node::Create("Resource")->AddComponent<ResourceComponent>();
        resource->GameTemplatePath = "game/";
        GameEntry::Resource = resource;
        Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
        Node* canvas = Node::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        if (withForm) {
            auto form = Host.GetWorld().Assets().LoadTemplate("ui/forms/UIAlienMainForm.json");
            auto made =
                form ? form->Instantiate(canvas) : tl::expected<Node*, std::string>(tl::unexpected(form.error()));
            if (!made) {
                Error = made.error();
                return;
            }
            Form = (*made)->GetComponent<UIAlienMainForm>();
            Player = Form ? Form->Player.Get() : nullptr;
            if (!Player) {
                Error = "the level's form has no notation player";
                return;
            }
        }
        Host.Step(1.0f / 60); // the form's first frame opens it
        // After the opening, which hands the clock back to the music.
        if (Player) Player->SongTime = [this] { return SongTime; };
    }
    ~DrawnLevel()
    {
        UI.reset();
        Host.GetWorld().Shutdown();
        GameEntry::ResetForTests();
    }
};

// Frame times in milliseconds as counters (prefix "": wall clock, "cpu_": the thread's own
// processor time, which leaves out the time the machine gave to others): mean, p50, p99, p99.9,
// worst, and how many frames passed 1 and 2 ms.
void FrameCounters(benchmark::State& state, std::vector<double> times, const std::string& prefix = "")
{
    if (times.empty()) return;
    double total = 0;
    for (double t : times) total += t;
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(double(times.size()) * q))]; };
    state.counters[prefix + "mean_frame_ms"] = total / double(times.size());
    state.counters[prefix + "p50_frame_ms"] = at(0.5);
    state.counters[prefix + "p99_frame_ms"] = at(0.99);
    state.counters[prefix + "p999_frame_ms"] = at(0.999);
    state.counters[prefix + "worst_frame_ms"] = times.back();
    state.counters[prefix + "frames_over_1ms"] =
        double(times.end() - std::upper_bound(times.begin(), times.end(), 1.0));
    state.counters[prefix + "frames_over_2ms"] =
        double(times.end() - std::upper_bound(times.begin(), times.end(), 2.0));
    if (prefix.empty()) state.counters["frames"] = double(times.size());
}

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct FrameTimes {
    std::vector<double> Wall, Cpu;
    void Step(HeadlessHost& host)
    {
        const double c0 = ThreadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        host.Step(1.0f / 60);
        Wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        Cpu.push_back(ThreadCpuMs() - c0);
    }
    void Report(benchmark::State& state)
    {
        FrameCounters(state, std::move(Wall));
        FrameCounters(state, std::move(Cpu), "cpu_");
    }
};

void BM_WorstFrame10kNotes(benchmark::State& state)
{
    Log::Capture errors;
    DrawnLevel level(true);
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    auto data = LongScore();
    level.Player->CreateNotation(data);
    level.Player->Play();
    // Every settled note shows its label, as the form has it.
    int64_t labelled = 0, labelsAtOnce = 0;
    level.Player->NoteSettled = [&, form = level.Player->NoteSettled](HitLevel l, float delta) {
        if (form) form(l, delta);
        ++labelled;
        labelsAtOnce = std::max<int64_t>(labelsAtOnce, level.Form->Labels().Showing());
    };
    float last = 0;
    for (const auto& item : data->noteList)
        if (item) last = item->time;
    const auto& notes = level.Player->AllHits();
    for (auto _ : state) {
        FrameTimes times;
        size_t next = 0;
        for (level.SongTime = 0; level.SongTime < last + 1.0; level.SongTime += 1.0 / 60) {
            // A stroke on every note as its time comes.
            while (next < notes.size() && notes[next]->baseData->time + 0.5 <= level.SongTime) {
                level.Player->QueueStroke();
                ++next;
            }
            times.Step(level.Host);
        }
        times.Report(state);
    }
    // A level that judged nothing drew no effects and no labels: not the frame this measures.
    if (labelled == 0 || level.Player->BurstCount() == 0) state.SkipWithError("no note was judged");
    state.counters["hit_effects"] = double(level.Player->BurstCount());
    state.counters["notes_settled"] = double(labelled);
    state.counters["labels_at_once"] = double(labelsAtOnce);
    state.counters["draws_per_frame"] = double(level.Renderer->DrawCalls());
    state.counters["errors_logged"] = double(errors.Count(LogLevel::Error));
}
BENCHMARK(BM_WorstFrame10kNotes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same number of frames of an empty canvas, drawn: the frame time the machine alone gives.
void BM_EmptyFrame(benchmark::State& state)
{
    DrawnLevel level(false);
    if (!level.Error.empty()) {
        state.SkipWithError(level.Error.c_str());
        return;
    }
    for (auto _ : state) {
        FrameTimes times;
        for (int64_t i = 0; i < state.range(0); ++i) times.Step(level.Host);
        times.Report(state);
    }
}
BENCHMARK(BM_EmptyFrame)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A WAV of silence, as the SDL backend decodes it.
std::vector<uint8_t> SilentWav(uint32_t seconds)
{
    const uint32_t rate = 22050, bytes = rate * 2 * seconds;
    std::vector<uint8_t> w;
    auto text = [&](const char* t) { w.insert(w.end(), t, t + 4); };
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        w.push_back(uint8_t(v));
        w.push_back(uint8_t(v >> 8));
    };
    text("RIFF");
    u32(36 + bytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    text("data");
    u32(bytes);
    w.resize(w.size() + bytes, 0);
    return w;
}

// On the real clock with SDL audio (its dummy driver without a sound card): strokes arrive at
// random moments between frames, each stamped when it arrives; the music clock read at that
// moment is the truth the judged time is held against.
void BM_StrokeTimingOnTheSdlClock(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "dummy", 0);
    GameEntry::ResetForTests();
    AudioService::Install(CreateAudioService("sdl"));
    if (AudioService::Get().BackendName() != "sdl") {
        state.SkipWithError("SDL audio did not open");
        return;
    }
    World world;
    RegisterScoreComponents(world.Registry());
    RegisterUIComponents(world.Registry());
    Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
    auto* audio = Node::Create("Audio")->AddComponent<AudioComponent>();
    GameEntry::Audio = audio;
    auto* player = Node::Create("NotationPlayer")->AddComponent<NotationPlayer>();
    auto templates = NoteTemplates::LoadFolder(std::string(RP_CONTENT_DIR) + "/game/notes");
    if (templates) player->templates = *templates;
    world.Frame();
    player->CreateNotation(LongScore());
    const auto wav = SilentWav(40);
    audio->PlayBGM(AudioService::Get().Decode("silence", wav), 1);
    player->Play();
    const float offset = player->StartOffset();
    float judged = 0;
    player->StrokeJudged = [&](float t) { judged = t; };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> between(0.0, 1.0 / 60);
    for (auto _ : state) {
        double worst = 0, sum = 0;
        int n = 0;
        for (int i = 0; i < 400; ++i) {
            world.Frame();
            const auto frameStart = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::duration<double>(between(random)));
            const double truth = audio->BgTime() - offset;
            if (state.range(0) == 0)
                player->QueueStroke(world.GetClock().Now());
            else
                player->QueueStroke(); // judged at the frame's song time, as before strokes were stamped
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
            world.Frame();
            const double error = std::fabs(double(judged) - truth);
            worst = std::max(worst, error);
            sum += error;
            ++n;
        }
        state.counters["worst_error_ms"] = worst * 1000;
        state.counters["mean_error_ms"] = sum / n * 1000;
    }
    world.Shutdown();
    GameEntry::ResetForTests();
}
// Arg 0: strokes stamped when they arrive; 1: judged at the frame that takes them.
BENCHMARK(BM_StrokeTimingOnTheSdlClock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace rp

BENCHMARK_MAIN();
