#pragma once
// The running app's session records; null while the data component is not up (start-up, and
// tests that run a screen without it).

#include "framework/GameEntry.h"
#include "session/DataComponent.h"

namespace rp {

inline CacheData* CurrentCache()
{
    return GameEntry::Data ? GameEntry::Data->Cache() : nullptr;
}
inline UserData* CurrentUser()
{
    return GameEntry::Data ? GameEntry::Data->User() : nullptr;
}

} // namespace rp
