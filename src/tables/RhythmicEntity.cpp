/*
 * Parses Knock on first use and keeps the outcome, errors included.
 */
#include "tables/RhythmicEntity.h"

namespace rp {

const DerivedList<float>& RhythmicEntity::RhythmicData() const
{
    if (!mRhythmicData) mRhythmicData = ParseFloatList(Knock, '-', "Knock");
    return *mRhythmicData;
}

} // namespace rp
