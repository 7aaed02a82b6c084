/*
 * Counts a holder's references and, when the last one goes, gives it to the pool, or deletes it
 * when there is none.
 */
#include "framework/VariableBase.h"

#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"

namespace rp {

void VariableBase::AddReference()
{
    ++mReferenceCount;
}

void VariableBase::Retain()
{
    ++mReferenceCount;
}

void VariableBase::Release()
{
    if (mReferenceCount == 0) {
        GameEntry::LogError("VariableBase.Release: no reference left");
        return;
    }
    if (--mReferenceCount == 0) {
        // No member may be touched after this point.
        if (GameEntry::Pool)
            GameEntry::Pool->EnqueueVarObject(this);
        else
            delete this;
    }
}

} // namespace rp
