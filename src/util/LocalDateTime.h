#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace rp {

// A wall-clock date and time in the local zone, without the zone attached (as the screens show
// it). Counted in 100 ns ticks from 1970-01-01 00:00 local, so spans between two values are exact.
struct LocalDateTime {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

    Ticks SinceEpoch{0};

    // The local wall clock now.
    static LocalDateTime Now();

    int Year() const;
    int Month() const; // 1..12
    int Day() const;   // 1..31
    int Hour() const;
    int Minute() const;
    int Second() const;
    // "yyyy-MM-dd HH:mm:ss".
    std::string ToString() const;

    friend Ticks operator-(const LocalDateTime& a, const LocalDateTime& b) { return a.SinceEpoch - b.SinceEpoch; }
    friend auto operator<=>(const LocalDateTime& a, const LocalDateTime& b) = default;
};

} // namespace rp
