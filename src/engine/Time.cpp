/*
 * Answers time queries from whichever World is current at the moment of the call and keeps no
 * values of its own. The World holds its game times as doubles, and they are narrowed to float on
 * return. Without a World, reads fall back to neutral defaults.
 */
#include "engine/Time.h"

#include "engine/World.h"

namespace rp {

Time::TimeScaleProperty Time::timeScale;

namespace {
const FrameTime* Frame()
{
    World* w = World::Current();
    return w ? &w->Times() : nullptr;
}
} // namespace

float Time::time()
{
    auto* t = Frame();
    if (!t) return 0;
    // With 0.02 steps counted from 0, a frame at game time 0.05 reads 0.02 and then 0.04 inside
    // its fixed steps, and 0.05 outside them.
    return static_cast<float>(t->InFixedStep ? t->FixedTime : t->Time);
}

float Time::deltaTime()
{
    auto* t = Frame();
    if (!t) return 0;
    if (t->InFixedStep) return fixedDeltaTime();
    return static_cast<float>(t->DeltaTime);
}

float Time::unscaledTime()
{
    auto* t = Frame();
    return t ? static_cast<float>(t->UnscaledTime) : 0.f;
}

float Time::unscaledDeltaTime()
{
    auto* t = Frame();
    return t ? static_cast<float>(t->UnscaledDeltaTime) : 0.f;
}

float Time::fixedTime()
{
    auto* t = Frame();
    return t ? static_cast<float>(t->FixedTime) : 0.f;
}

float Time::fixedDeltaTime()
{
    World* w = World::Current();
    return w ? w->Settings().FixedDeltaTime : TimeSettings{}.FixedDeltaTime;
}

double Time::realtimeSinceStartup()
{
    World* w = World::Current();
    return w ? w->GetClock().Now() : 0.0;
}

int64_t Time::frameCount()
{
    auto* t = Frame();
    return t ? static_cast<int64_t>(t->FrameCount) : 0;
}

Time::TimeScaleProperty::operator float() const
{
    World* w = World::Current();
    return w ? w->Settings().TimeScale : 1.f;
}

Time::TimeScaleProperty& Time::TimeScaleProperty::operator=(float value)
{
    // Negative values are stored as 0; without a World the write is dropped.
    if (World* w = World::Current()) w->Settings().TimeScale = value < 0 ? 0 : value;
    return *this;
}

} // namespace rp
