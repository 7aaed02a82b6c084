// The practice speed's time-stretch: its cost in the audio callback (44.1 kHz stereo, 1024-frame
// blocks) as a share of one core, and its quality: the strongest frequency and the length of a
// 440 Hz sine played at 50 %, how far the clicks of a click track played slower move from their
// scaled times, and the largest step between samples where play resumes at a new speed.
#include <benchmark/benchmark.h>

#include "platform/audio/TimeStretch.h"

#include <algorithm>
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

// 10 ms bursts of 2 kHz every `every` seconds, over silence or a soft two-note chord.
std::vector<int16_t> Clicks(double seconds, double every, bool chord)
{
    const auto frames = size_t(seconds * kBenchRate);
    std::vector<int16_t> pcm(frames * 2, 0);
    for (size_t i = 0; chord && i < frames; ++i) {
        const double t = double(i) / kBenchRate;
        pcm[2 * i] = pcm[2 * i + 1] = int16_t(1500 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t)));
    }
    for (double t = every; t + 0.02 < seconds; t += every) {
        const auto at = size_t(t * kBenchRate);
        for (size_t i = 0; i < size_t(0.010 * kBenchRate); ++i)
            pcm[2 * (at + i)] = pcm[2 * (at + i) + 1] =
                int16_t(pcm[2 * (at + i)] + std::lround(20000 * std::sin(2 * M_PI * 2000 * double(i) / kBenchRate)));
    }
    return pcm;
}

void RenderInto(rp::TimeStretch& s, std::vector<int16_t>& out, size_t maxFrames = SIZE_MAX)
{
    std::vector<int16_t> buf(kBlock * 2);
    while (!s.Ended() && out.size() / 2 < maxFrames) {
        const size_t got = s.Render(buf);
        out.insert(out.end(), buf.begin(), buf.begin() + std::ptrdiff_t(got * 2));
    }
}

std::vector<int16_t> Play(const std::vector<int16_t>& pcm, double speed)
{
    rp::TimeStretch s(kBenchRate, 2);
    s.Start(pcm, 0, speed, false);
    std::vector<int16_t> out;
    RenderInto(s, out);
    return out;
}

// Power of the left channel at `hz` over `frames` frames from `from`, Hann-windowed.
double PowerAt(const std::vector<int16_t>& pcm, size_t from, size_t frames, double hz)
{
    double re = 0, im = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(frames - 1));
        const double phase = 2 * M_PI * hz * double(i) / kBenchRate;
        re += w * pcm[2 * (from + i)] * std::cos(phase);
        im += w * pcm[2 * (from + i)] * std::sin(phase);
    }
    return re * re + im * im;
}

// The strongest frequency of one second in the middle: every hertz from 20 Hz to 5 kHz, then
// tenths around the best.
double StrongestFrequency(const std::vector<int16_t>& pcm)
{
    const size_t frames = size_t(kBenchRate), from = (pcm.size() / 2 - frames) / 2;
    double best = 0, bestHz = 0;
    for (double hz = 20; hz <= 5000; hz += 1)
        if (const double p = PowerAt(pcm, from, frames, hz); p > best) best = p, bestHz = hz;
    const double coarse = bestHz;
    for (double hz = coarse - 1; hz <= coarse + 1; hz += 0.1)
        if (const double p = PowerAt(pcm, from, frames, hz); p > best) best = p, bestHz = hz;
    return bestHz;
}

// The largest step between neighbouring left samples in [from, to), the sample before `from`
// taken as `before`.
int MaxStep(const std::vector<int16_t>& pcm, size_t from, size_t to, int before)
{
    int worst = 0, last = before;
    for (size_t i = from; i < std::min(to, pcm.size() / 2); ++i) {
        worst = std::max(worst, std::abs(pcm[2 * i] - last));
        last = pcm[2 * i];
    }
    return worst;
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
    state.counters["strongest_hz"] = StrongestFrequency(out);
    // Against twice the source: 0 is exactly twice as long.
    state.counters["length_error_percent"] = (double(out.size()) / double(pcm.size() * 2) - 1.0) * 100.0;
}
BENCHMARK(BM_StretchedSineKeepsItsPitch)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StretchedClicksKeepTheirTimes(benchmark::State& state)
{
    const double every = 0.5, speed = double(state.range(0)) / 100.0;
    const auto pcm = Clicks(20.0, every, state.range(1) != 0);
    std::vector<int16_t> out;
    double cpuSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        out = Play(pcm, speed);
        cpuSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // Every click starts a segment of its own: the cost of the restarts.
    state.counters["core_percent"] = cpuSeconds / (double(out.size() / 2) / kBenchRate) * 100.0;
    // Onsets: the first loud sample after at least 100 ms of near-silence.
    double worst = 0, sum = 0;
    int found = 0;
    size_t quiet = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        if (std::abs(out[2 * i]) > 4000) {
            if (quiet > size_t(0.1 * kBenchRate)) {
                ++found;
                const double off = double(i) / kBenchRate - found * every / speed;
                worst = std::max(worst, std::fabs(off));
                sum += off;
            }
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    state.counters["clicks"] = found;
    state.counters["worst_click_ms"] = worst * 1000;
    state.counters["mean_click_ms"] = found > 0 ? sum / found * 1000 : 0;
}
// Arguments: the speed in percent, and 1 for the clicks over a chord.
BENCHMARK(BM_StretchedClicksKeepTheirTimes)
    ->ArgsProduct({{50, 70, 90}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Each click starts a new segment just before it: over a loud chord, the largest step in the 2 ms
// before each click (where one segment meets the next) against the chord's own between clicks.
void BM_SegmentJoinsHaveNoJump(benchmark::State& state)
{
    const double every = 0.5, speed = double(state.range(0)) / 100.0;
    const size_t frames = size_t(10.0 * kBenchRate);
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / kBenchRate;
        pcm[2 * i] = pcm[2 * i + 1] = int16_t(4000 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277 * t)));
    }
    std::vector<size_t> onsets;
    for (double t = every; t + 0.02 < 10.0; t += every) {
        onsets.push_back(size_t(t * kBenchRate));
        for (size_t i = 0; i < size_t(0.010 * kBenchRate); ++i) {
            int16_t& v = pcm[2 * (onsets.back() + i)];
            v = pcm[2 * (onsets.back() + i) + 1] =
                int16_t(v + std::lround(12000 * std::sin(2 * M_PI * 2000 * double(i) / kBenchRate)));
        }
    }
    std::vector<int16_t> out;
    for (auto _ : state) out = Play(pcm, speed);
    int steady = 0, joins = 0;
    for (size_t k = 0; k + 1 < onsets.size(); ++k) {
        const auto next = size_t(double(onsets[k + 1]) / speed);
        const auto from = size_t(double(onsets[k]) / speed) + size_t(0.05 * kBenchRate);
        steady = std::max(steady, MaxStep(out, from + 1, next - size_t(0.005 * kBenchRate), out[2 * from]));
        const size_t join = next - size_t(0.002 * kBenchRate);
        joins = std::max(joins, MaxStep(out, join + 1, next, out[2 * join]));
    }
    state.counters["steady_max_step"] = steady;
    state.counters["join_max_step"] = joins;
}
BENCHMARK(BM_SegmentJoinsHaveNoJump)->Arg(50)->Arg(70)->Unit(benchmark::kMillisecond)->Iterations(1);

// Play at full speed, pause (silence), resume at 70 % from where it stood, as the audio output
// does: the step into the resumed sound against the largest step of steady stretched play. Arg 1
// fades the resumed sound in (what the output does), 0 shows the bare restart.
void BM_ResumeAtNewSpeedHasNoJump(benchmark::State& state)
{
    const bool fade = state.range(0) != 0;
    const auto pcm = Sine(440, 3.0);
    std::vector<int16_t> resumed;
    for (auto _ : state) {
        rp::TimeStretch s(kBenchRate, 2);
        s.Start(pcm, 0, 1.0, false);
        std::vector<int16_t> before;
        RenderInto(s, before, size_t(0.5 * kBenchRate));
        s.Start(pcm, before.size() / 2, 0.7, false, fade);
        resumed.clear();
        RenderInto(s, resumed, size_t(1.0 * kBenchRate));
    }
    const auto steady =
        MaxStep(resumed, size_t(0.2 * kBenchRate), size_t(1.0 * kBenchRate), resumed[2 * size_t(0.2 * kBenchRate)]);
    const auto atResume = MaxStep(resumed, 0, size_t(0.05 * kBenchRate), 0);
    state.counters["steady_max_step"] = steady;
    state.counters["resume_max_step"] = atResume;
}
BENCHMARK(BM_ResumeAtNewSpeedHasNoJump)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
