// Loop drift: a four-bar loop played 100 times on the virtual clock, a stroke stamped at each
// note's scheduled moment (arriving within the frame after it), and the largest difference
// between the song time a stroke is judged at and its note's time. The music goes back at the
// loop's end the way the level does it (LoopMusic), so any time lost or gained at the seams
// would add up pass after pass.
#include <benchmark/benchmark.h>

#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/World.h"
#include "engine/ui/UISystem.h"
#include "framework/AudioComponent.h"
#include "framework/GameEntry.h"
#include "game/AlienGameManager.h"
#include "game/LoopMusic.h"
#include "platform/audio/VirtualAudioService.h"
#include "score/Json2Notation.h"
#include "score/NotationPlayer.h"
#include "score/ScoreComponents.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "support/LongScore.h"

namespace rp {
namespace {

constexpr int kPasses = 100;

// Args: the practice speed in percent; 0 for the track going round by itself (an A–B range on
// the output, as the level asks first), 1 for the music brought back at each seam.
void BM_LoopDrift100Passes(benchmark::State& state)
{
    const double speed = double(state.range(0)) / 100.0;
    const bool seeking = state.range(1) == 1;
    GameEntry::ResetForTests();
    auto service = std::make_unique<VirtualAudioService>();
    VirtualAudioService* virtualAudio = service.get();
    AudioService::Install(std::move(service));
    HeadlessHost host{RP_CONTENT_DIR};
    ComponentRegistry& registry = host.GetWorld().Registry();
    RegisterScoreComponents(registry);
    RegisterUIComponents(registry);
    auto* manager = Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
    auto* audio = Node::Create("Audio")->AddComponent<AudioComponent>();
    GameEntry::Audio = audio;
    auto* player = Node::Create("NotationPlayer")->AddComponent<NotationPlayer>();
    host.Step(1.0f / 60);
    // 120 BPM in 4/4: two seconds a bar; quarters to sixteenths, dotted values and triplets.
    player->CreateNotation(Json2Notation::JsonToData(bench::LongScoreJson(60)));
    const double offset = player->StartOffset();
    const double bar = 2.0, start = 1 * bar, end = 5 * bar, length = end - start;

    double worst = 0;
    int64_t strokes = 0;
    int32_t passesDone = 0, seams = 0;
    for (auto _ : state) {
        manager->StartSong(player->TotalHits());
        audio->SetBgSpeed(speed);
        player->PlaySpeed = speed;
        audio->PlayBGM(virtualAudio->MakeClip("loop", 60.0), 1);
        player->Play();
        host.Step(1.0f / 60);
        audio->SeekBGM(start + offset);
        LoopMusic loop;
        loop.Start({start + offset, end + offset}, seeking ? nullptr : audio);
        player->SetLoop(float(start), float(end));
        player->SongTime = [&] { return loop.Observe(audio->BgTime()); };
        const double real0 = host.GetWorld().GetClock().Now();
        std::vector<float> notes;
        for (const auto& block : player->WillHits()) notes.push_back(block->baseData->time);
        float judged = 0;
        player->StrokeJudged = [&](float t) { judged = t; };
        for (int pass = 0; pass < kPasses; ++pass) {
            for (float note : notes) {
                const double due = real0 + ((note - start) + pass * length) / speed;
                // Frames of a 60 Hz display until the stroke's moment has passed.
                while (host.GetWorld().GetClock().Now() < due) {
                    host.Step(1.0f / 60);
                    if (loop.Due(audio->BgTime())) loop.Wrap(*audio);
                }
                player->QueueStroke(due);
                host.Step(1.0f / 60);
                if (loop.Due(audio->BgTime())) loop.Wrap(*audio);
                worst = std::max(worst, std::fabs(double(judged) - double(note)));
                ++strokes;
            }
        }
        passesDone = player->PassesDone();
        seams = loop.Wraps();
        player->SongTime = nullptr;
        player->ClearLoop();
        loop.Stop(audio);
    }
    state.counters["worst_drift_ms"] = worst * 1000;
    state.counters["strokes"] = double(strokes);
    state.counters["passes"] = double(passesDone);
    state.counters["seams"] = double(seams);
    state.counters["perfect"] = double(manager->PerfectCount());
    host.GetWorld().Shutdown();
    GameEntry::ResetForTests();
}
BENCHMARK(BM_LoopDrift100Passes)
    ->ArgsProduct({{100, 70, 50}, {0, 1}})
    ->ArgNames({"speed", "seek"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
} // namespace rp
