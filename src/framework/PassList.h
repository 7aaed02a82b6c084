#pragma once
// An ordered list that may change while it is being walked: an entry appended during a pass is
// reached by that pass, an entry removed during a pass is skipped from then on, and nested
// passes are allowed. Removed entries are only erased once no pass is running, so a walk never
// sees its elements move. Duplicates are kept; Remove takes out the first equal live entry.

#include <cstddef>
#include <deque>
#include <utility>

namespace rp {

template<class T>
class PassList {
public:
    void Add(T value)
    {
        mEntries.push_back(Entry{std::move(value), false});
        ++mLive;
    }

    // Removes the first live entry equal to `value`; false when there is none.
    template<class U>
    bool Remove(const U& value)
    {
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (!mEntries[i].Removed && mEntries[i].Value == value) {
                Drop(i);
                return true;
            }
        }
        return false;
    }

    // Removes every live entry equal to `value`; returns how many.
    template<class U>
    size_t RemoveAll(const U& value)
    {
        size_t n = 0;
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (!mEntries[i].Removed && mEntries[i].Value == value) {
                Drop(i);
                if (mDepth == 0) --i;
                ++n;
            }
        }
        return n;
    }

    void Clear()
    {
        if (mDepth == 0) {
            mEntries.clear();
        } else {
            for (auto& e : mEntries) e.Removed = true;
            mDirty = true;
        }
        mLive = 0;
    }

    size_t Count() const { return mLive; }
    bool Empty() const { return mLive == 0; }
    bool InPass() const { return mDepth > 0; }

    // Calls fn(value) for each live entry in order, including entries added meanwhile.
    // An exception from fn leaves the list consistent and propagates.
    template<class Fn>
    void ForEach(Fn&& fn)
    {
        PassGuard guard(*this);
        for (size_t i = 0; i < mEntries.size(); ++i) {
            if (mEntries[i].Removed) continue;
            fn(mEntries[i].Value); // deque: appends never move existing elements
        }
    }

    template<class Fn>
    void ForEachConst(Fn&& fn) const
    {
        for (const auto& e : mEntries)
            if (!e.Removed) fn(e.Value);
    }

private:
    struct Entry {
        T Value;
        bool Removed;
    };

    struct PassGuard {
        explicit PassGuard(PassList& l) : List(l) { ++List.mDepth; }
        ~PassGuard()
        {
            if (--List.mDepth == 0 && List.mDirty) List.Compact();
        }
        PassList& List;
    };

    void Drop(size_t i)
    {
        --mLive;
        if (mDepth == 0) {
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            mEntries[i].Removed = true;
            mDirty = true;
        }
    }

    void Compact()
    {
        std::deque<Entry> kept;
        for (auto& e : mEntries)
            if (!e.Removed) kept.push_back(std::move(e));
        mEntries.swap(kept);
        mDirty = false;
    }

    std::deque<Entry> mEntries;
    size_t mLive = 0;
    int mDepth = 0;
    bool mDirty = false;
};

} // namespace rp
