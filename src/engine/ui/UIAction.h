#pragma once

#include <vector>

#include "engine/Handler.h"

namespace rp {

// A list of listeners with identity (see Handler): Remove takes off exactly what Add added.
// Invoke calls a snapshot, so listeners may add or remove others (or themselves) while it runs;
// one removed during the call is skipped if it had not run yet.
template<class... A>
class UIAction {
public:
    using HandlerType = Handler<void(A...)>;

    void Add(HandlerType h)
    {
        if (h) mHandlers.push_back({std::move(h), ++mSerial});
    }
    // Removes the first equal handler; false when none was registered.
    bool Remove(const HandlerType& h)
    {
        for (size_t i = 0; i < mHandlers.size(); ++i)
            if (mHandlers[i].Fn == h) {
                mHandlers.erase(mHandlers.begin() + static_cast<long>(i));
                return true;
            }
        return false;
    }
    void RemoveAll() { mHandlers.clear(); }
    size_t Count() const { return mHandlers.size(); }
    bool Has(const HandlerType& h) const
    {
        for (auto& e : mHandlers)
            if (e.Fn == h) return true;
        return false;
    }

    void Invoke(A... args) const
    {
        auto snapshot = mHandlers;
        for (auto& e : snapshot) {
            bool alive = false;
            for (auto& cur : mHandlers)
                if (cur.Serial == e.Serial) {
                    alive = true;
                    break;
                }
            if (alive) e.Fn(args...);
        }
    }

private:
    struct Entry {
        HandlerType Fn;
        unsigned long Serial;
    };
    std::vector<Entry> mHandlers;
    unsigned long mSerial = 0;
};

} // namespace rp
