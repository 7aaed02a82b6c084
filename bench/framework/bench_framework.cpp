// Event dispatch, class-object pool traffic and the music clock.

#include "framework/BaseParams.h"
#include "framework/ClassObjectPool.h"
#include "framework/CommonEvent.h"
#include "framework/UIEventId.h"
#include "platform/audio/MusicClock.h"
#include "platform/audio/SdlAudioService.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace rp;

struct Listener {
    int64_t Sum = 0;
    void On(const EventUserData& data)
    {
        if (BaseParams* p = data.Params())
            Sum += p->IntParam1;
    }
};

// One dispatch reaching ten member handlers, with a pooled record as payload.
void BM_DispatchTenListeners(benchmark::State& state)
{
    CommonEvent events;
    std::vector<Listener> listeners(10);
    for (auto& l : listeners)
        events.AddEventListener(UIEventId::UpdateTotalScore, &l, &Listener::On);
    BaseParams params;
    params.SetInt(3);
    for (auto _ : state)
        events.Dispatch(UIEventId::UpdateTotalScore, &params);
    benchmark::DoNotOptimize(listeners[9].Sum);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_DispatchTenListeners);

// A listener that comes and goes every dispatch (forms opening and closing), nine that stay.
void BM_DispatchWithAddAndRemove(benchmark::State& state)
{
    CommonEvent events;
    std::vector<Listener> listeners(10);
    for (size_t i = 0; i < 9; ++i)
        events.AddEventListener(UIEventId::UpdateTotalScore, &listeners[i], &Listener::On);
    BaseParams params;
    for (auto _ : state) {
        events.AddEventListener(UIEventId::UpdateTotalScore, &listeners[9], &Listener::On);
        events.Dispatch(UIEventId::UpdateTotalScore, &params);
        events.RemoveEventListenr(UIEventId::UpdateTotalScore, &listeners[9], &Listener::On);
    }
    benchmark::DoNotOptimize(listeners[0].Sum);
}
BENCHMARK(BM_DispatchWithAddAndRemove);

// Take a record and give it back.
void BM_ClassPoolDequeueEnqueue(benchmark::State& state)
{
    static ClassObjectPool pool;
    if (state.thread_index() == 0)
        pool.Enqueue(pool.Dequeue<BaseParams>());
    for (auto _ : state) {
        BaseParams* p = pool.Dequeue<BaseParams>();
        benchmark::DoNotOptimize(p);
        pool.Enqueue(p);
    }
}
BENCHMARK(BM_ClassPoolDequeueEnqueue);
BENCHMARK(BM_ClassPoolDequeueEnqueue)->Threads(4);

// The life of every event payload: take, reset, fill one group, give back.
void BM_ClassPoolPayloadCycle(benchmark::State& state)
{
    ClassObjectPool pool;
    pool.Enqueue(pool.Dequeue<BaseParams>());
    for (auto _ : state) {
        BaseParams* p = pool.Dequeue<BaseParams>();
        p->Reset().SetInt(1, 2, 3);
        benchmark::DoNotOptimize(p);
        pool.Enqueue(p);
    }
}
BENCHMARK(BM_ClassPoolPayloadCycle);

// A fresh record each time instead, for comparison.
void BM_NewDeleteBaseParams(benchmark::State& state)
{
    for (auto _ : state) {
        auto* p = new BaseParams();
        p->SetInt(1, 2, 3);
        benchmark::DoNotOptimize(p);
        delete p;
    }
}
BENCHMARK(BM_NewDeleteBaseParams);

void BM_MusicClockRead(benchmark::State& state)
{
    MusicClock clock(44100, SDL_GetPerformanceFrequency());
    clock.OnFrames(1024, SDL_GetPerformanceCounter());
    for (auto _ : state)
        benchmark::DoNotOptimize(clock.Seconds(SDL_GetPerformanceCounter()));
}
BENCHMARK(BM_MusicClockRead);

// How closely the music position of an SDL output follows the wall clock while it plays, on
// whatever driver opens (the dummy one without a sound card, which itself drifts from real time):
// the spread of (position - wall time) after removing the constant offset and the linear drift.
void BM_SdlMusicClockTracking(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    auto service = SdlAudioService::Open();
    if (!service) {
        state.SkipWithError("SDL audio does not open");
        return;
    }
    std::vector<uint8_t> wav;
    {
        const uint32_t frames = 44100 * 4, data = frames * 4;
        auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(v >> (8 * i))); };
        auto u16 = [&](uint16_t v) { wav.push_back(uint8_t(v)); wav.push_back(uint8_t(v >> 8)); };
        auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(t[i])); };
        tag("RIFF"); u32(36 + data); tag("WAVE"); tag("fmt "); u32(16); u16(1); u16(2); u32(44100);
        u32(44100 * 4); u16(4); u16(16); tag("data"); u32(data);
        wav.resize(wav.size() + data, 0);
    }
    auto clip = service->Decode("silence", wav);
    double spreadMs = 0, maxBackMs = 0, slope = 0;
    for (auto _ : state) {
        auto source = service->CreateSource();
        source->SetClip(clip);
        source->Play();
        std::vector<std::pair<double, double>> samples; // wall, position
        auto start = std::chrono::steady_clock::now();
        double last = 0;
        while (true) {
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (wall > 2.0)
                break;
            double pos = source->Time();
            if (pos > 0.05)
                samples.emplace_back(wall, pos);
            maxBackMs = std::max(maxBackMs, (last - pos) * 1000);
            last = pos;
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        // Least-squares line through (wall, position); the residuals are the tracking error.
        double n = double(samples.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (auto [x, y] : samples) {
            sx += x; sy += y; sxx += x * x; sxy += x * y;
        }
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        double icept = (sy - slope * sx) / n, ss = 0;
        for (auto [x, y] : samples) {
            double r = y - (icept + slope * x);
            ss += r * r;
        }
        spreadMs = std::sqrt(ss / n) * 1000;
    }
    state.counters["stddev_ms"] = spreadMs;
    state.counters["max_backwards_ms"] = maxBackMs;
    state.counters["rate_vs_wall"] = slope;
    state.SetLabel(service->DriverName());
}
BENCHMARK(BM_SdlMusicClockTracking)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
