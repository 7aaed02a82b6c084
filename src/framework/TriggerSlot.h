#pragma once
// One callback slot of an input relay. Holds handlers with identity, so a form can add its click
// handler and later take exactly that one off; assigning a plain callable replaces them all.

#include "engine/Handler.h"
#include "framework/BaseAction.h"
#include "framework/PassList.h"

#include <utility>

namespace rp {

template<class... A>
class TriggerSlot {
public:
    using HandlerType = Handler<void(A...)>;

    void Add(HandlerType handler)
    {
        if (handler) mHandlers.Add(std::move(handler));
    }
    template<class T, class C>
    void Add(T* target, void (C::*method)(A...))
    {
        Add(HandlerType(target, method));
    }
    void Remove(const HandlerType& handler) { mHandlers.Remove(handler); }
    template<class T, class C>
    void Remove(T* target, void (C::*method)(A...))
    {
        Remove(HandlerType(target, method));
    }

    TriggerSlot& operator+=(HandlerType handler)
    {
        Add(std::move(handler));
        return *this;
    }
    TriggerSlot& operator-=(const HandlerType& handler)
    {
        Remove(handler);
        return *this;
    }
    // Replaces every handler with this one (null clears the slot).
    TriggerSlot& operator=(BaseAction<A...> fn)
    {
        mHandlers.Clear();
        if (fn) mHandlers.Add(HandlerType(HandlerToken{}, std::move(fn)));
        return *this;
    }
    TriggerSlot& operator=(std::nullptr_t)
    {
        mHandlers.Clear();
        return *this;
    }

    explicit operator bool() const { return !mHandlers.Empty(); }
    size_t Count() const { return mHandlers.Count(); }

    void Invoke(A... args)
    {
        mHandlers.ForEach([&](const HandlerType& h) { h(args...); });
    }

private:
    PassList<HandlerType> mHandlers;
};

} // namespace rp
