// The kit's filter on the way of every note-on: what one note-on costs, and a burst of 1,000
// note-ons within one millisecond (a frame must stay well under 2 ms).

#include "device/kit/DrumKitManager.h"
#include "device/kit/StrokeFilter.h"
#include "platform/storage/MemoryPreferences.h"

#include <benchmark/benchmark.h>

namespace rp {
namespace {

// A groove with crosstalk beside every stroke: snare, hi-hat and a soft spike on a tom.
void BM_StrokeFilterPerNoteOn(benchmark::State& state)
{
    StrokeFilter filter;
    std::vector<DrumHit> out;
    int64_t t = 0;
    int i = 0;
    for (auto _ : state) {
        const int32_t notes[] = {38, 42, 48};
        const int32_t velocities[] = {100, 70, 30};
        filter.Offer({9, notes[i % 3], velocities[i % 3], t});
        filter.Release(t, out);
        out.clear();
        t += (i % 3 == 2) ? 120000 : 3000;
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StrokeFilterPerNoteOn);

// Through the manager as the device path calls it: the kit looked up by name, the pad's row kept.
void BM_DrumKitNoteOn(benchmark::State& state)
{
    MemoryPreferences prefs;
    DrumKitManager kits(&prefs);
    std::vector<DrumHit> out;
    int64_t t = 0;
    int i = 0;
    for (auto _ : state) {
        kits.NoteOn("TD-07", 9, (i % 2) ? 38 : 48, (i % 2) ? 100 : 30, t);
        kits.Release(t, out);
        out.clear();
        t += 40000;
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrumKitNoteOn);

// 1,000 note-ons spread over 1 ms on eight pads, then the frame that releases them.
void BM_StrokeFilterBurst(benchmark::State& state)
{
    std::vector<DrumHit> out;
    out.reserve(1000);
    for (auto _ : state) {
        MemoryPreferences prefs;
        DrumKitManager kits(&prefs);
        for (int i = 0; i < 1000; ++i) kits.NoteOn("TD-07", 9, 36 + i % 8, 1 + (i * 37) % 127, i);
        kits.Release(20000, out);
        benchmark::DoNotOptimize(out.data());
        out.clear();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_StrokeFilterBurst)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rp
