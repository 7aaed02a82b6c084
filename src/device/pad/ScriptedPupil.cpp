#include "device/pad/ScriptedPupil.h"

namespace rp {

ScriptedPupil::ScriptedPupil(PupilSettings settings) : mSettings(settings), mRandom(settings.Seed) {}

std::optional<double> ScriptedPupil::Respond(double expected)
{
    // Always draw both numbers so that changing one setting does not reshuffle the other.
    double roll = std::uniform_real_distribution<double>(0.0, 1.0)(mRandom);
    double z = std::normal_distribution<double>(0.0, 1.0)(mRandom);
    double errorMs = mSettings.BiasMs + mSettings.SpreadMs * z;
    if (roll < mSettings.MissProbability) return std::nullopt;
    return expected + errorMs / 1000.0;
}

} // namespace rp
