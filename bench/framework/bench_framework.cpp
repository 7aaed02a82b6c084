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
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace rp;

struct Listener {
    int64_t Sum = 0;
    void On(const EventUserData& data)
    {
        if (BaseParams* p = data.Params()) Sum += p->IntParam1;
    }
};

// One dispatch reaching ten member handlers, with a pooled record as payload.
void BM_DispatchTenListeners(benchmark::State& state)
{
    CommonEvent events;
    std::vector<Listener> listeners(10);
    for (auto& l : listeners) events.AddEventListener(UIEventId::UpdateTotalScore, &l, &Listener::On);
    BaseParams params;
    params.SetInt(3);
    for (auto _ : state) events.Dispatch(UIEventId::UpdateTotalScore, &params);
    benchmark::DoNotOptimize(listeners[9].Sum);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_DispatchTenListeners);

// A listener that comes and goes every dispatch (forms opening and closing), nine that stay.
void BM_DispatchWithAddAndRemove(benchmark::State& state)
{
    CommonEvent events;
    std::vector<Listener> listeners(10);
    for (size_t i = 0; i < 9; ++i) events.AddEventListener(UIEventId::UpdateTotalScore, &listeners[i], &Listener::On);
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
    if (state.thread_index() == 0) pool.Enqueue(pool.Dequeue<BaseParams>());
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
    for (auto _ : state) benchmark::DoNotOptimize(clock.Seconds(SDL_GetPerformanceCounter()));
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
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(v >> (8 * i)));
        };
        auto u16 = [&](uint16_t v) {
            wav.push_back(uint8_t(v));
            wav.push_back(uint8_t(v >> 8));
        };
        auto tag = [&](const char* t) {
            for (int i = 0; i < 4; ++i) wav.push_back(uint8_t(t[i]));
        };
        tag("RIFF");
        u32(36 + data);
        tag("WAVE");
        tag("fmt ");
        u32(16);
        u16(1);
        u16(2);
        u32(44100);
        u32(44100 * 4);
        u16(4);
        u16(16);
        tag("data");
        u32(data);
        wav.resize(wav.size() + data, 0);
    }
    auto clip = service->Decode("silence", wav);
    double spreadMs = 0, peakMs = 0, maxBackMs = 0, slope = 0;
    for (auto _ : state) {
        auto source = service->CreateSource();
        source->SetClip(clip);
        source->Play();
        std::vector<std::pair<double, double>> samples; // wall, position
        auto start = std::chrono::steady_clock::now();
        double last = 0;
        while (true) {
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (wall > 2.0) break;
            double pos = source->Time();
            if (pos > 0.05) samples.emplace_back(wall, pos);
            maxBackMs = std::max(maxBackMs, (last - pos) * 1000);
            last = pos;
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        // Least-squares line through (wall, position); the residuals are the tracking error.
        double n = double(samples.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (auto [x, y] : samples) {
            sx += x;
            sy += y;
            sxx += x * x;
            sxy += x * y;
        }
        slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        double icept = (sy - slope * sx) / n, ss = 0, lo = 0, hi = 0;
        for (auto [x, y] : samples) {
            double r = y - (icept + slope * x);
            ss += r * r;
            lo = std::min(lo, r);
            hi = std::max(hi, r);
        }
        spreadMs = std::sqrt(ss / n) * 1000;
        peakMs = (hi - lo) * 1000;
    }
    state.counters["peak_to_peak_ms"] = peakMs;
    state.counters["stddev_ms"] = spreadMs;
    state.counters["max_backwards_ms"] = maxBackMs;
    state.counters["rate_vs_wall"] = slope;
    state.SetLabel(service->DriverName());
}
BENCHMARK(BM_SdlMusicClockTracking)->Iterations(1)->Unit(benchmark::kMillisecond);

// Residuals of (x, y) about their least-squares line: peak-to-peak and standard deviation.
struct Spread {
    double PeakToPeak = 0, StdDev = 0, Slope = 0;
};
Spread SpreadAboutLine(const std::vector<std::pair<double, double>>& xy)
{
    double n = double(xy.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (auto [x, y] : xy) {
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    Spread s;
    s.Slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double icept = (sy - s.Slope * sx) / n;
    double ss = 0, lo = 0, hi = 0;
    for (auto [x, y] : xy) {
        const double r = y - (icept + s.Slope * x);
        ss += r * r;
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    s.PeakToPeak = hi - lo;
    s.StdDev = std::sqrt(ss / n);
    return s;
}

// The clock alone, fed by a real SDL audio device's callbacks (the dummy driver without a sound
// card) and read every 0.7 ms for 2 s. Against wall time: the spread of (reading - wall) about a
// line. Against the callbacks: the spread of (reading - the line through every callback of the
// run), the position the callbacks themselves say, free of their jitter.
void BM_MusicClockOnSdlCallbacks(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        state.SkipWithError("SDL audio does not start");
        return;
    }
    struct Feed {
        MusicClock Clock{44100, SDL_GetPerformanceFrequency()};
        std::mutex Mutex;
        std::vector<std::pair<uint64_t, uint64_t>> Callbacks; // tick, frames before
        uint64_t Frames = 0;
    } feed;
    SDL_AudioSpec want{}, got{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.userdata = &feed;
    want.callback = [](void* user, Uint8* stream, int len) {
        auto* f = static_cast<Feed*>(user);
        std::memset(stream, 0, size_t(len));
        const uint64_t now = SDL_GetPerformanceCounter();
        {
            std::lock_guard lock(f->Mutex);
            f->Callbacks.emplace_back(now, f->Frames);
            f->Frames += uint64_t(len / 4);
        }
        f->Clock.OnFrames(uint32_t(len / 4), now);
    };
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!dev) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.SkipWithError("no audio device opens");
        return;
    }
    const double freq = double(SDL_GetPerformanceFrequency());
    Spread wall, truth;
    int backwards = 0;
    for (auto _ : state) {
        SDL_PauseAudioDevice(dev, 0);
        const uint64_t start = SDL_GetPerformanceCounter();
        std::vector<std::pair<uint64_t, double>> reads;
        double last = 0;
        while (true) {
            const uint64_t now = SDL_GetPerformanceCounter();
            if (double(now - start) / freq > 2.0) break;
            const double pos = feed.Clock.Seconds(now);
            if (pos < last) ++backwards;
            last = pos;
            if (pos > 0.25) reads.emplace_back(now, pos);
            std::this_thread::sleep_for(std::chrono::microseconds(700));
        }
        SDL_PauseAudioDevice(dev, 1);
        std::vector<std::pair<double, double>> byWall, byCallbacks;
        for (auto [tick, pos] : reads) byWall.emplace_back(double(tick - start) / freq, pos);
        {
            std::lock_guard lock(feed.Mutex);
            for (auto [tick, frames] : feed.Callbacks)
                byCallbacks.emplace_back(double(tick - start) / freq, double(frames) / 44100);
        }
        wall = SpreadAboutLine(byWall);
        // The callbacks' own line, then the readings' distance from it.
        const Spread cb = SpreadAboutLine(byCallbacks);
        double n = double(byCallbacks.size()), sx = 0, sy = 0;
        for (auto [x, y] : byCallbacks) {
            sx += x;
            sy += y;
        }
        const double icept = (sy - cb.Slope * sx) / n;
        std::vector<std::pair<double, double>> offTruth;
        for (auto [x, y] : byWall) offTruth.emplace_back(x, y - (icept + cb.Slope * x));
        double lo = 1e9, hi = -1e9, sum = 0;
        for (auto [x, r] : offTruth) {
            lo = std::min(lo, r);
            hi = std::max(hi, r);
            sum += r;
        }
        truth.PeakToPeak = hi - lo;
        state.counters["callback_jitter_pp_ms"] = cb.PeakToPeak * 1000;
        state.counters["callback_rate_vs_wall"] = cb.Slope;
    }
    SDL_CloseAudioDevice(dev);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.counters["wall_pp_ms"] = wall.PeakToPeak * 1000;
    state.counters["wall_sd_ms"] = wall.StdDev * 1000;
    state.counters["truth_pp_ms"] = truth.PeakToPeak * 1000;
    state.counters["backwards_steps"] = backwards;
}
BENCHMARK(BM_MusicClockOnSdlCallbacks)->Iterations(1)->Unit(benchmark::kMillisecond);

// The clock on a simulated device whose truth is known, free of the machine's own noise: it plays
// 0.4 % fast, buffers of 1024 frames, each callback up to 0.75 ms early or late (1.5 ms
// peak-to-peak, what the dummy driver shows), read every millisecond for 20 s. The error is the
// reading minus the device's position, after the first second.
void BM_MusicClockSimulated(benchmark::State& state)
{
    constexpr uint64_t kTicks = 1'000'000'000;
    const double rate = 1.004, buffer = 1024.0 / 44100;
    double lo = 1e9, hi = -1e9, sum = 0, sumSq = 0;
    int backwards = 0, reads = 0;
    for (auto _ : state) {
        MusicClock clock(44100, kTicks);
        uint32_t seed = 2024;
        auto jitter = [&] {
            seed = seed * 1664525u + 1013904223u;
            return (double(seed >> 8) / double(1u << 24) - 0.5) * 0.0015;
        };
        int next = 0;
        double nextAt = 0.1 + jitter(), last = 0;
        for (double now = 0.1; now < 20.1; now += 0.001) {
            while (nextAt <= now) {
                clock.OnFrames(1024, uint64_t(nextAt * kTicks));
                ++next;
                nextAt = 0.1 + next * buffer / rate + jitter();
            }
            const double pos = clock.Seconds(uint64_t(now * kTicks));
            if (pos < last) ++backwards;
            last = pos;
            if (now < 1.1) continue;
            const double err = pos - (now - 0.1) * rate;
            lo = std::min(lo, err);
            hi = std::max(hi, err);
            sum += err;
            sumSq += err * err;
            ++reads;
        }
    }
    const double mean = sum / reads;
    state.counters["truth_pp_ms"] = (hi - lo) * 1000;
    state.counters["truth_sd_ms"] = std::sqrt(std::max(0.0, sumSq / reads - mean * mean)) * 1000;
    state.counters["backwards_steps"] = backwards;
}
BENCHMARK(BM_MusicClockSimulated)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
