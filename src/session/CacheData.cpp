/*
 * Resets the record in place, so pointers to it stay valid.
 */
#include "session/CacheData.h"

namespace rp {

void CacheData::Clear()
{
    AppleLogOn = false;
    Meter = kDefaultMeter;
    Note = kDefaultNote;
    Bpm = kDefaultBpm;
    Builder = SpeedBuilder();
}

} // namespace rp
