// Score costs: converting a long score, and one frame of the notation player on it at the start,
// the middle and the end of the song (the frame must not get dearer further into the song).
#include <benchmark/benchmark.h>

#include "engine/ComponentRegistry.h"
#include "engine/HeadlessHost.h"
#include "engine/Node.h"
#include "engine/ui/UISystem.h"
#include "framework/GameEntry.h"
#include "game/AlienGameManager.h"
#include "score/Json2Notation.h"
#include "midi/MidiFile.h"
#include "score/MidiScore.h"
#include "score/TimingSummary.h"
#include "score/NotationPlayer.h"
#include "score/ScoreComponents.h"

#include <chrono>
#include <memory>
#include <string>

#include "support/LongScore.h"

namespace rp {
namespace {

constexpr int kNotes = 10000;

std::string LongScore()
{
    return bench::LongScoreJson(kNotes);
}

const std::string& Score()
{
    static const std::string text = LongScore();
    return text;
}

void BM_Convert10kNotes(benchmark::State& state)
{
    for (auto _ : state) {
        auto data = Json2Notation::JsonToData(Score());
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(state.iterations() * kNotes);
}
BENCHMARK(BM_Convert10kNotes)->Unit(benchmark::kMillisecond);

// The 10k-note score read by our scanner and by nlohmann's SAX parser, taking turns in each
// iteration so both see the same machine state; "sax_over_scan" is the ratio of their times.
void BM_ScoreReaders10kNotes(benchmark::State& state)
{
    using Parser = Json2Notation::ScoreParser;
    double scan = 0, sax = 0;
    auto time = [](Parser parser) {
        const auto t0 = std::chrono::steady_clock::now();
        auto data = Json2Notation::TryJsonToData(Score(), parser);
        benchmark::DoNotOptimize(data);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    for (auto _ : state) {
        scan += time(Parser::Scan);
        sax += time(Parser::NlohmannSax);
    }
    const double n = double(state.iterations());
    state.counters["scan_ms"] = scan / n;
    state.counters["sax_ms"] = sax / n;
    state.counters["sax_over_scan"] = sax / scan;
}
BENCHMARK(BM_ScoreReaders10kNotes)->Unit(benchmark::kMillisecond);

// Arg: notes. The time per note must stay the same as the score grows. 80,000 notes of this
// pattern need about 970,000 entries, just under the converter's cap; a score it refuses is
// not timed.
void BM_ConvertNotes(benchmark::State& state)
{
    const std::string text = bench::LongScoreJson(int(state.range(0)));
    if (auto first = Json2Notation::TryJsonToData(text); !first) {
        state.SkipWithError(first.error().c_str());
        return;
    }
    for (auto _ : state) {
        auto data = Json2Notation::JsonToData(text);
        benchmark::DoNotOptimize(data);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertNotes)->Arg(1000)->Arg(10000)->Arg(80000)->Unit(benchmark::kMillisecond);

// Arg: where in the song, in tenths (0 = start, 5 = middle, 10 = end).
void BM_PlayerFrame(benchmark::State& state)
{
    GameEntry::ResetForTests();
    HeadlessHost host;
    ComponentRegistry& registry = host.GetWorld().Registry();
    RegisterScoreComponents(registry);
    RegisterUIComponents(registry);
    Node::Create("AlienGameManager")->AddComponent<AlienGameManager>();
    auto* player = Node::Create("NotationPlayer")->AddComponent<NotationPlayer>();
    auto templates = NoteTemplates::LoadFolder(std::string(RP_CONTENT_DIR) + "/game/notes");
    if (!templates) {
        state.SkipWithError(templates.error().c_str());
        return;
    }
    player->templates = *templates;
    auto data = Json2Notation::JsonToData(Score());
    player->CreateNotation(data);
    double songTime = 0;
    player->SongTime = [&] { return songTime; };
    player->Play();

    float last = 0;
    for (const auto& item : data->noteList)
        if (item) last = item->time;
    songTime = 0.5 + last * state.range(0) / 10.0;
    // Notes already due are missed one a frame; let that settle first.
    for (int i = 0; i < kNotes + 20; ++i) player->Step();

    for (auto _ : state) {
        player->QueueStroke();
        player->Step();
    }
    state.counters["notes_left"] = double(player->WillHits().size());
    host.GetWorld().Shutdown();
    GameEntry::ResetForTests();
}
BENCHMARK(BM_PlayerFrame)->Arg(0)->Arg(5)->Arg(10)->Unit(benchmark::kMicrosecond);

// Building the long score's chart and hit blocks, and from the templates only the visuals inside
// the player's window around the judgement line (about 30; "visuals" counts them).
void BM_CreateNotationNearTheLine10kNotes(benchmark::State& state)
{
    GameEntry::ResetForTests();
    HeadlessHost host;
    ComponentRegistry& registry = host.GetWorld().Registry();
    RegisterScoreComponents(registry);
    RegisterUIComponents(registry);
    auto* player = Node::Create("NotationPlayer")->AddComponent<NotationPlayer>();
    auto templates = NoteTemplates::LoadFolder(std::string(RP_CONTENT_DIR) + "/game/notes");
    if (!templates) {
        state.SkipWithError(templates.error().c_str());
        return;
    }
    player->templates = *templates;
    auto data = Json2Notation::JsonToData(Score());
    for (auto _ : state) {
        player->ClearNotation();
        host.Step(0.01f); // the old visuals go at the end of the frame
        player->CreateNotation(data);
    }
    state.counters["visuals"] = double(player->LiveVisuals());
    host.GetWorld().Shutdown();
    GameEntry::ResetForTests();
}
BENCHMARK(BM_CreateNotationNearTheLine10kNotes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A drum track where every stroke brings a tempo change (a rubato or a tap-tempo recording):
// importing it must grow with the notes, not with notes times tempo changes.
void BM_MidiImportWithATempoChangePerStroke(benchmark::State& state)
{
    const int strokes = static_cast<int>(state.range(0));
    std::vector<uint8_t> track;
    auto delta = [&](uint32_t v) {
        uint8_t buf[5];
        int n = 0;
        buf[n++] = v & 0x7f;
        while (v >>= 7) buf[n++] = 0x80 | (v & 0x7f);
        while (n) track.push_back(buf[--n]);
    };
    for (int i = 0; i < strokes; ++i) {
        const uint32_t micros = 400000 + (i % 200) * 1000;
        delta(0);
        track.insert(track.end(), {0xff, 0x51, 0x03, uint8_t(micros >> 16), uint8_t(micros >> 8), uint8_t(micros)});
        delta(0);
        track.insert(track.end(), {0x99, 38, 100});
        delta(120);
        track.insert(track.end(), {0x89, 38, 0});
    }
    delta(0);
    track.insert(track.end(), {0xff, 0x2f, 0x00});
    std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xe0, 'M', 'T', 'r', 'k'};
    const uint32_t size = static_cast<uint32_t>(track.size());
    file.insert(file.end(), {uint8_t(size >> 24), uint8_t(size >> 16), uint8_t(size >> 8), uint8_t(size)});
    file.insert(file.end(), track.begin(), track.end());
    for (auto _ : state) {
        auto midi = MidiFile::Parse(file);
        auto score = MidiScore::TryToScoreJson(*midi);
        benchmark::DoNotOptimize(score);
    }
    state.SetComplexityN(strokes);
}
BENCHMARK(BM_MidiImportWithATempoChangePerStroke)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
} // namespace rp

// The result form's timing summary of a 10,000-stroke run (offsets spread over the good window).
void BM_TimingSummary10kStrokes(benchmark::State& state)
{
    std::vector<rp::StrokeTiming> strokes;
    for (int i = 0; i < 10000; ++i)
        strokes.push_back({static_cast<float>((i * 37) % 200 - 100) * 0.9f, 1 + i % 4, (i / 4) % 4});
    for (auto _ : state) {
        rp::TimingSummary s = rp::TimingSummary::Of(strokes);
        benchmark::DoNotOptimize(s.MeanMs);
        benchmark::DoNotOptimize(s.TendencyText());
    }
}
BENCHMARK(BM_TimingSummary10kStrokes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
