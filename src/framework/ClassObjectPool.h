#pragma once
// Recycles plain objects by exact run-time type. Dequeue hands an object to the caller (who owns
// it until it is given back with Enqueue or deleted); objects come back as they were given: the
// caller resets them. Release trims each queue to its type's resident count. Every operation
// holds the pool lock, so any thread may use it; constructors and destructors of pooled objects
// run outside the lock, so they may use the pool themselves.

#include "framework/GameEntry.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rp {

class ClassObjectPool {
public:
    ClassObjectPool() = default;
    ClassObjectPool(const ClassObjectPool&) = delete;
    ClassObjectPool& operator=(const ClassObjectPool&) = delete;
    ~ClassObjectPool() { Dispose(); }

    // Resident counts by type; types without one keep nothing idle after a trim.
    void SetResideCount(std::type_index type, uint8_t count)
    {
        std::lock_guard lock(mLock);
        ClassObjectCount[type] = count;
    }
    template<class T>
    void SetResideCount(uint8_t count)
    {
        SetResideCount(std::type_index(typeid(T)), count);
    }

    // The oldest idle T, or a new one; null (with an error logged) when making one fails.
    template<class T>
    T* Dequeue()
    {
        static_assert(std::is_default_constructible_v<T>, "pooled types need a parameterless constructor");
        try {
            {
                std::lock_guard lock(mLock);
                Queue& q = QueueOf<T>();
                if (!q.Idle.empty()) {
                    void* p = q.Idle.front();
                    q.Idle.pop_front();
                    return static_cast<T*>(p);
                }
            }
            return new T();
        } catch (const std::exception& e) {
            GameEntry::LogError(e.what());
        } catch (...) {
            GameEntry::LogError("ClassObjectPool.Dequeue failed");
        }
        return nullptr;
    }

    // Keeps the object for reuse when its exact type has a queue; otherwise frees it.
    template<class T>
    void Enqueue(T* obj)
    {
        static_assert(!std::is_polymorphic_v<T> || std::has_virtual_destructor_v<T>,
                      "objects given back through a base pointer need a virtual destructor");
        if (!obj) return;
        try {
            {
                std::lock_guard lock(mLock);
                Queue* q = nullptr;
                if constexpr (std::is_polymorphic_v<T>) {
                    if (typeid(*obj) != typeid(T)) {
                        auto it = mByType.find(std::type_index(typeid(*obj)));
                        q = it == mByType.end() ? nullptr : it->second;
                    } else {
                        q = FindSlot<T>();
                    }
                } else {
                    q = FindSlot<T>();
                }
                if (q) {
                    q->Idle.push_back(MostDerived(obj));
                    return;
                }
            }
            delete obj;
        } catch (const std::exception& e) {
            GameEntry::LogError(e.what());
        } catch (...) {
            GameEntry::LogError("ClassObjectPool.Enqueue failed");
        }
    }

    // Frees idle objects from the front of each queue down to the type's resident count.
    void Release()
    {
        std::vector<std::pair<void*, void (*)(void*)>> freed;
        try {
            {
                std::lock_guard lock(mLock);
                for (auto& q : mSlots) {
                    if (!q) continue;
                    auto it = ClassObjectCount.find(q->Type);
                    size_t keep = it == ClassObjectCount.end() ? 0 : it->second;
                    while (q->Idle.size() > keep) {
                        freed.emplace_back(q->Idle.front(), q->Free);
                        q->Idle.pop_front();
                    }
                }
            }
            for (auto [p, free] : freed) free(p);
            ReclaimFreedMemory();
        } catch (const std::exception& e) {
            GameEntry::LogError(e.what());
        } catch (...) {
            GameEntry::LogError("ClassObjectPool.Release failed");
        }
    }

    // Frees every idle object and forgets all types and counts.
    void Dispose()
    {
        std::vector<std::unique_ptr<Queue>> slots;
        {
            std::lock_guard lock(mLock);
            slots.swap(mSlots);
            mByType.clear();
            ClassObjectCount.clear();
        }
        for (auto& q : slots)
            if (q)
                for (void* p : q->Idle) q->Free(p);
    }

    size_t IdleCount(std::type_index type) const
    {
        std::lock_guard lock(mLock);
        auto it = mByType.find(type);
        return it == mByType.end() ? 0 : it->second->Idle.size();
    }
    template<class T>
    size_t IdleCount() const
    {
        return IdleCount(std::type_index(typeid(T)));
    }
    bool HasQueue(std::type_index type) const
    {
        std::lock_guard lock(mLock);
        return mByType.count(type) != 0;
    }

    std::unordered_map<std::type_index, uint8_t> ClassObjectCount;

private:
    struct Queue {
        explicit Queue(std::type_index type) : Type(type) {}
        std::type_index Type;
        std::deque<void*> Idle; // most-derived addresses of objects of exactly this type
        void (*Free)(void*) = nullptr;
    };

    // A process-wide number per pooled type, so the common path indexes a vector instead of
    // hashing the type's name.
    static size_t NextSlot()
    {
        static std::atomic<size_t> next{0};
        return next++;
    }
    template<class T>
    static size_t SlotOf()
    {
        static const size_t slot = NextSlot();
        return slot;
    }

    template<class T>
    Queue* FindSlot()
    {
        size_t slot = SlotOf<T>();
        return slot < mSlots.size() ? mSlots[slot].get() : nullptr;
    }

    template<class T>
    static void* MostDerived(T* obj)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return dynamic_cast<void*>(obj);
        else
            return static_cast<void*>(obj);
    }

    template<class T>
    Queue& QueueOf()
    {
        size_t slot = SlotOf<T>();
        if (slot >= mSlots.size()) mSlots.resize(slot + 1);
        if (!mSlots[slot]) {
            mSlots[slot] = std::make_unique<Queue>(std::type_index(typeid(T)));
            mSlots[slot]->Free = [](void* p) { delete static_cast<T*>(p); };
            mByType[std::type_index(typeid(T))] = mSlots[slot].get();
        }
        return *mSlots[slot];
    }

    // Hands freed heap pages back to the system after a trim.
    static void ReclaimFreedMemory();

    mutable std::mutex mLock;
    std::vector<std::unique_ptr<Queue>> mSlots;
    std::unordered_map<std::type_index, Queue*> mByType;
};

} // namespace rp
