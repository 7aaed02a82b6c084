#include "device/MetronomeCache.h"

#include "framework/GameEntry.h"

namespace rp {

void StoreMetronomeSettings(Meter meter, Note note, int32_t bpm)
{
    // The session data arrives with the start-up library; until then there is nothing to store in.
    (void)meter;
    (void)note;
    (void)bpm;
}

} // namespace rp
