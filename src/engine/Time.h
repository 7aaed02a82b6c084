#pragma once

#include <cstdint>

namespace rp {

// Frame times of the current World (World::Current()); zeros when there is none.
class Time {
public:
    // Game time in seconds; during a fixed step it reads that step's time.
    static float time();
    // Game time since the previous frame; during a fixed step it reads fixedDeltaTime().
    static float deltaTime();
    static float unscaledTime();
    static float unscaledDeltaTime();
    static float fixedTime();
    static float fixedDeltaTime();
    static double realtimeSinceStartup();
    static int64_t frameCount();

    // Reads and writes the current World's time scale: `Time::timeScale = 0.5f;`.
    struct TimeScaleProperty {
        operator float() const;
        TimeScaleProperty& operator=(float value);
    };
    static TimeScaleProperty timeScale;
};

} // namespace rp
