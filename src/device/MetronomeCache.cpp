#include "device/MetronomeCache.h"

#include "framework/GameEntry.h"

#if RP_DEVICE_HAS_STARTUP
#include "startup/DataComponent.h"
#endif

namespace rp {

void StoreMetronomeSettings(Meter meter, Note note, int32_t bpm)
{
#if RP_DEVICE_HAS_STARTUP
    if (!GameEntry::Data || !GameEntry::Data->Cache()) return;
    CacheData& cache = *GameEntry::Data->Cache();
    cache.Meter = meter;
    cache.Note = note;
    cache.Bpm = bpm;
#else
    (void)meter;
    (void)note;
    (void)bpm;
#endif
}

} // namespace rp
