#pragma once
// Handlers keyed by a 16-bit id, called in the order they were added. A dispatch may change the
// lists it walks: handlers added for the running key are called by the same dispatch, handlers
// removed before their turn are not, and a handler may dispatch again (the inner dispatch runs
// to completion first). Nothing is caught: a throwing handler ends the dispatch for the sender.

#include "engine/Handler.h"
#include "framework/PassList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace rp {

enum class Listening : uint8_t { On, Off };

// One handler of a listener's table: the key and the method that takes it.
template<class C, class Payload>
struct EventListener {
    uint16_t Key;
    void (C::*Method)(Payload);
};

template<class Payload>
class EventDispatcher {
public:
    using HandlerType = Handler<void(Payload)>;
    template<class C>
    using Listener = EventListener<C, Payload>;

    // Appends; a handler added twice is called twice.
    void AddEventListener(uint16_t key, HandlerType handler)
    {
        auto& list = mDict[key];
        if (!list) list = std::make_unique<PassList<HandlerType>>();
        list->Add(std::move(handler));
    }

    template<class T, class C>
    void AddEventListener(uint16_t key, T* target, void (C::*method)(Payload))
    {
        AddEventListener(key, HandlerType(target, method));
    }

    // Removes the first equal handler; the key goes once its list is empty.
    void RemoveEventListener(uint16_t key, const HandlerType& handler)
    {
        auto it = mDict.find(key);
        if (it == mDict.end()) return;
        it->second->Remove(handler);
        if (it->second->Empty() && !it->second->InPass()) mDict.erase(it);
    }

    template<class T, class C>
    void RemoveEventListener(uint16_t key, T* target, void (C::*method)(Payload))
    {
        RemoveEventListener(key, HandlerType(target, method));
    }

    // Adds (On) or removes (Off) each of the target's handlers under its key.
    template<class C>
    void Listen(Listening listening, C* target, std::type_identity_t<std::span<const Listener<C>>> listeners)
    {
        for (const Listener<C>& l : listeners) {
            if (listening == Listening::On)
                AddEventListener(l.Key, target, l.Method);
            else
                RemoveEventListener(l.Key, target, l.Method);
        }
    }

    void Dispatch(uint16_t key, Payload data)
    {
        auto it = mDict.find(key);
        if (it == mDict.end()) return;
        PassList<HandlerType>* list = it->second.get();
        list->ForEach([&](const HandlerType& h) {
            if (h) h(data);
        });
        if (list->Empty() && !list->InPass()) {
            auto again = mDict.find(key);
            if (again != mDict.end() && again->second.get() == list) mDict.erase(again);
        }
    }

    // Drops every key and handler; a dispatch running meanwhile calls nothing more.
    void Dispose()
    {
        for (auto it = mDict.begin(); it != mDict.end();) {
            it->second->Clear();
            if (it->second->InPass())
                ++it;
            else
                it = mDict.erase(it);
        }
    }

    bool HasKey(uint16_t key) const
    {
        auto it = mDict.find(key);
        return it != mDict.end() && !it->second->Empty();
    }

    size_t ListenerCount(uint16_t key) const
    {
        auto it = mDict.find(key);
        return it == mDict.end() ? 0 : it->second->Count();
    }

    size_t KeyCount() const
    {
        size_t n = 0;
        for (const auto& [key, list] : mDict)
            if (!list->Empty()) ++n;
        return n;
    }

private:
    std::unordered_map<uint16_t, std::unique_ptr<PassList<HandlerType>>> mDict;
};

} // namespace rp
