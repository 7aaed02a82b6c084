// The practice speed's time-stretch: its cost in the audio callback (44.1 kHz stereo, 1024-frame
// blocks) as a share of one core, and its quality: the pitch and length of a 440 Hz sine played
// at 50 %, and how far the clicks of a click track played at 70 % move from their scaled times.
#include <benchmark/benchmark.h>

#include "platform/audio/TimeStretch.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kBenchRate = 44100;
constexpr size_t kBlock = 1024;

std::vector<int16_t> Sine(double hz, double seconds)
{
    const auto frames = size_t(seconds * kBenchRate);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i)
        pcm[2 * i] = pcm[2 * i + 1] = int16_t(std::lround(12000 * std::sin(2 * M_PI * hz * double(i) / kBenchRate)));
    return pcm;
}

// 10 ms bursts of 2 kHz every half second, silence between.
std::vector<int16_t> Clicks(double seconds, double every)
{
    const auto frames = size_t(seconds * kBenchRate);
    std::vector<int16_t> pcm(frames * 2, 0);
    for (double t = every; t + 0.02 < seconds; t += every) {
        const auto at = size_t(t * kBenchRate);
        for (size_t i = 0; i < size_t(0.010 * kBenchRate); ++i)
            pcm[2 * (at + i)] = pcm[2 * (at + i) + 1] =
                int16_t(std::lround(20000 * std::sin(2 * M_PI * 2000 * double(i) / kBenchRate)));
    }
    return pcm;
}

std::vector<int16_t> Play(const std::vector<int16_t>& pcm, double speed)
{
    rp::TimeStretch s(kBenchRate, 2);
    s.Start(pcm, 0, speed, false);
    std::vector<int16_t> out, buf(kBlock * 2);
    while (!s.Ended()) {
        const size_t got = s.Render(buf);
        out.insert(out.end(), buf.begin(), buf.begin() + std::ptrdiff_t(got * 2));
    }
    return out;
}

void BM_StretchCostOfOneCore(benchmark::State& state)
{
    const double speed = double(state.range(0)) / 100.0;
    const auto pcm = Sine(440, 10.0);
    double audioSeconds = 0, cpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto out = Play(pcm, speed);
        cpuSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        audioSeconds += double(out.size() / 2) / kBenchRate;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["core_percent"] = cpuSeconds / audioSeconds * 100.0;
}
BENCHMARK(BM_StretchCostOfOneCore)->Arg(50)->Arg(70)->Arg(90)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StretchedSineKeepsItsPitch(benchmark::State& state)
{
    const auto pcm = Sine(440, 4.0);
    std::vector<int16_t> out;
    for (auto _ : state) out = Play(pcm, 0.5);
    const size_t frames = out.size() / 2, from = frames / 4, to = frames * 3 / 4;
    int crossings = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to; ++i)
        if (out[2 * (i - 1)] < 0 && out[2 * i] >= 0) {
            if (crossings++ == 0) first = i;
            last = i;
        }
    state.counters["hz"] = crossings > 1 ? double(crossings - 1) * kBenchRate / double(last - first) : 0;
    state.counters["length_ratio"] = double(frames) / double(pcm.size() / 2);
}
BENCHMARK(BM_StretchedSineKeepsItsPitch)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StretchedClicksKeepTheirTimes(benchmark::State& state)
{
    const double every = 0.5, speed = 0.7;
    const auto pcm = Clicks(10.0, every);
    std::vector<int16_t> out;
    for (auto _ : state) out = Play(pcm, speed);
    // Onsets: the first loud sample after at least 100 ms of near-silence.
    double worst = 0;
    int found = 0;
    size_t quiet = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (std::abs(out[2 * i]) > 4000) {
            if (quiet > size_t(0.1 * kBenchRate)) {
                ++found;
                const double expected = found * every / speed;
                worst = std::max(worst, std::fabs(double(i) / kBenchRate - expected));
            }
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    state.counters["clicks"] = found;
    state.counters["worst_click_ms"] = worst * 1000;
}
BENCHMARK(BM_StretchedClicksKeepTheirTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
