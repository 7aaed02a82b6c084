#pragma once

#include "framework/EventDispatcher.h"
#include "framework/EventUserData.h"

namespace rp {

// App-wide notifications keyed by SysEventId, UIEventId and GameEventId.
class CommonEvent : public EventDispatcher<const EventUserData&> {
public:
    using OnCommonActionHandler = HandlerType;

    // The remover's established name; RemoveEventListener does the same.
    void RemoveEventListenr(uint16_t key, const HandlerType& handler) { RemoveEventListener(key, handler); }
    template<class T, class C>
    void RemoveEventListenr(uint16_t key, T* target, void (C::*method)(const EventUserData&))
    {
        RemoveEventListener(key, HandlerType(target, method));
    }

    using EventDispatcher::Dispatch;
    void Dispatch(uint16_t key) { EventDispatcher::Dispatch(key, EventUserData{}); }
};

} // namespace rp
