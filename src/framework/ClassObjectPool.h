#pragma once
// Recycles plain objects by exact run-time type. Dequeue hands an object to the caller (who owns
// it until it is given back with Enqueue or deleted); objects come back as they were given: the
// caller resets them. Release trims each queue to its type's resident count. Every operation
// holds the pool lock, so any thread may use it.

#include "framework/GameEntry.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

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
            std::lock_guard lock(mLock);
            Queue& q = QueueOf<T>();
            if (!q.Idle.empty()) {
                void* p = q.Idle.front();
                q.Idle.pop_front();
                return static_cast<T*>(p);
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
        if (!obj)
            return;
        try {
            std::unique_lock lock(mLock);
            void* exact = MostDerived(obj);
            auto it = mClassObjectPoolDict.find(ExactType(obj));
            if (it != mClassObjectPoolDict.end()) {
                it->second.Idle.push_back(exact);
                return;
            }
            lock.unlock();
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
        try {
            std::lock_guard lock(mLock);
            for (auto& [type, q] : mClassObjectPoolDict) {
                auto it = ClassObjectCount.find(type);
                size_t keep = it == ClassObjectCount.end() ? 0 : it->second;
                while (q.Idle.size() > keep) {
                    void* p = q.Idle.front();
                    q.Idle.pop_front();
                    q.Free(p);
                }
            }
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
        std::lock_guard lock(mLock);
        for (auto& [type, q] : mClassObjectPoolDict)
            for (void* p : q.Idle)
                q.Free(p);
        mClassObjectPoolDict.clear();
        ClassObjectCount.clear();
    }

    size_t IdleCount(std::type_index type) const
    {
        std::lock_guard lock(mLock);
        auto it = mClassObjectPoolDict.find(type);
        return it == mClassObjectPoolDict.end() ? 0 : it->second.Idle.size();
    }
    template<class T>
    size_t IdleCount() const
    {
        return IdleCount(std::type_index(typeid(T)));
    }
    bool HasQueue(std::type_index type) const
    {
        std::lock_guard lock(mLock);
        return mClassObjectPoolDict.count(type) != 0;
    }

    std::unordered_map<std::type_index, uint8_t> ClassObjectCount;

private:
    struct Queue {
        std::deque<void*> Idle; // most-derived addresses of objects of exactly this type
        void (*Free)(void*) = nullptr;
    };

    template<class T>
    static std::type_index ExactType(T* obj)
    {
        if constexpr (std::is_polymorphic_v<T>)
            return std::type_index(typeid(*obj));
        else
            return std::type_index(typeid(T));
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
        auto [it, added] = mClassObjectPoolDict.try_emplace(std::type_index(typeid(T)));
        if (added)
            it->second.Free = [](void* p) { delete static_cast<T*>(p); };
        return it->second;
    }

    // Hands freed heap pages back to the system after a trim.
    static void ReclaimFreedMemory();

    mutable std::recursive_mutex mLock;
    std::unordered_map<std::type_index, Queue> mClassObjectPoolDict;
};

} // namespace rp
