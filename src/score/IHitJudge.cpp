/*
 * Reads the current judge from the shared game context at each call.
 */
#include "score/IHitJudge.h"

#include "framework/GameEntry.h"

namespace rp {

IHitJudge* IHitJudge::Current()
{
    return GameEntry::Context().HitJudge;
}

} // namespace rp
