#pragma once

#include "framework/EventComponent.h"
#include "framework/GameEntry.h"

#include <cstdint>

namespace rp {

// Dispatches id on the running app's common event bus; nothing while the bus is not up.
inline void RaiseCommonEvent(uint16_t id)
{
    if (GameEntry::Event && GameEntry::Event->CommonEvent) GameEntry::Event->CommonEvent->Dispatch(id);
}

} // namespace rp
