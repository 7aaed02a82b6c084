/*
 * Keeps one judge pointer for the whole program, without owning it.
 */
#include "score/IHitJudge.h"

namespace rp {

namespace {
IHitJudge* gCurrent = nullptr;
}

IHitJudge* IHitJudge::Current()
{
    return gCurrent;
}

void IHitJudge::SetCurrent(IHitJudge* judge)
{
    gCurrent = judge;
}

} // namespace rp
