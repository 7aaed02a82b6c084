/*
 * Sorts percussion keys by number; the pedal 44 is tested before the hands' range.
 */
#include "midi/GmDrumMap.h"

namespace rp {

GmDrumMap::Part GmDrumMap::PartOf(int32_t note)
{
    if (note == 35 || note == 36 || note == 44) return Part::Feet;
    if (note >= 37 && note <= 81) return Part::Hands;
    return Part::Outside;
}

} // namespace rp
