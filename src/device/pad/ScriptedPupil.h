#pragma once
// A pupil who plays every expected stroke with a normally distributed timing error, and now and
// then forgets one. Seeded, so a run can be repeated exactly.

#include <cstdint>
#include <optional>
#include <random>

namespace rp {

struct PupilSettings {
    double SpreadMs = 20.0;       // standard deviation of the timing error
    double BiasMs = 0.0;          // mean timing error (negative: rushing)
    double MissProbability = 0.0; // chance of leaving an expected stroke out
    uint32_t Seed = 1;
};

class ScriptedPupil {
public:
    explicit ScriptedPupil(PupilSettings settings = {});

    // When the pupil hits for a stroke expected at `expected` (seconds); nullopt for a miss.
    std::optional<double> Respond(double expected);

    const PupilSettings& Settings() const { return mSettings; }

private:
    PupilSettings mSettings;
    std::mt19937 mRandom;
};

} // namespace rp
