#pragma once
// A long score for the benchmarks: quarters, eighths, sixteenths, dotted values, triplets and
// rests in a repeating pattern, as score JSON.

#include <cstdint>
#include <iterator>
#include <string>

namespace rp::bench {

inline std::string LongScoreJson(int notes)
{
    static const int pattern[][2] = {{38, 480}, {13, 240}, {15, 240}, {38, 120}, {38, 120}, {14, 240},
                                     {0, 480},  {38, 360}, {38, 120}, {39, 160}, {38, 160}, {38, 160},
                                     {37, 240}, {38, 240}, {12, 960}, {38, 720}, {0, 240}};
    std::string text =
        R"({"BPM": 120, "StartOffset": 0.5, "TimeSignature": {"Numerator": 4, "Denominator": 4}, "Notes": [)";
    int64_t ticks = 0;
    for (int i = 0; i < notes; ++i) {
        const auto& p = pattern[i % std::size(pattern)];
        if (i) text += ",";
        text += "{\"Pitch\": " + std::to_string(p[0]) + ", \"Duration\": " + std::to_string(p[1]) +
                ", \"Time\": " + std::to_string(ticks / 960.0) + "}";
        ticks += p[1];
    }
    return text + "]}";
}

} // namespace rp::bench
