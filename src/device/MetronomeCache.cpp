/*
 * Copies meter, note value and tempo into the session cache together, or does nothing while the
 * data component or its cache is absent.
 */
#include "device/MetronomeCache.h"

#include "framework/GameEntry.h"
#include "session/DataComponent.h"

namespace rp {

void StoreMetronomeSettings(Meter meter, Note note, int32_t bpm)
{
    if (!GameEntry::Data || !GameEntry::Data->Cache()) return;
    CacheData& cache = *GameEntry::Data->Cache();
    cache.Meter = meter;
    cache.Note = note;
    cache.Bpm = bpm;
}

} // namespace rp
