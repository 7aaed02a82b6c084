#pragma once

namespace rp {

// Tuning of a World's frame time.
struct TimeSettings {
    // Length of one fixed-rate step, in game seconds.
    float FixedDeltaTime = 0.02f;
    // Longest frame the World accounts for: a longer pause (a debugger stop, a slow load) counts as
    // this much, so the fixed-step catch-up after it stays bounded instead of spiralling.
    float MaximumDeltaTime = 1.f / 3.f;
    // Game time runs at this rate of real time (0 pauses game time, fixed steps and Seconds waits).
    float TimeScale = 1.f;
};

// The time values of the current frame, as the World computed them.
struct FrameTime {
    double Time = 0;         // game time at the start of this frame
    double DeltaTime = 0;    // game time since the previous frame
    double UnscaledTime = 0; // like Time, ignoring the time scale
    double UnscaledDeltaTime = 0;
    double FixedTime = 0;              // game time of the last fixed step
    double Realtime = 0;               // real seconds since the World was made
    unsigned long long FrameCount = 0; // frames begun; 0 before the first Frame()
    unsigned long long FixedStepCount = 0;
    bool InFixedStep = false;
};

} // namespace rp
