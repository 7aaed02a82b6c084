#pragma once
// One object taken from the class-object pool and given back when the lease ends: the owner of a
// pooled record holds it as a PoolLease, so no path forgets to give it back or frees it twice.
// Without a pool component (tests, early start-up) the object is simply made and deleted.
// Types with Reset() are reset when taken and again when given back.

#include "framework/GameEntry.h"
#include "framework/PoolComponent.h"

#include <cstddef>
#include <utility>

namespace rp {

template<class T>
class PoolLease {
public:
    PoolLease() = default;
    PoolLease(std::nullptr_t) {}
    ~PoolLease() { Reset(); }
    PoolLease(const PoolLease&) = delete;
    PoolLease& operator=(const PoolLease&) = delete;
    PoolLease(PoolLease&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}
    PoolLease& operator=(PoolLease&& other) noexcept
    {
        if (this != &other) {
            Reset();
            mObject = std::exchange(other.mObject, nullptr);
        }
        return *this;
    }

    // A clean object: the pool's oldest idle one, or a new one.
    [[nodiscard]] static PoolLease Take()
    {
        PoolLease lease;
        lease.mObject = GameEntry::Pool ? GameEntry::Pool->DequeueClassObject<T>() : nullptr;
        if (!lease.mObject) lease.mObject = new T();
        Clean(*lease.mObject);
        return lease;
    }

    // Gives the object back now (to the pool if there is one at this moment, else frees it).
    void Reset()
    {
        T* object = std::exchange(mObject, nullptr);
        if (!object) return;
        Clean(*object);
        if (GameEntry::Pool)
            GameEntry::Pool->EnqueueClassObject(object);
        else
            delete object;
    }

    T* Get() const { return mObject; }
    T* operator->() const { return mObject; }
    T& operator*() const { return *mObject; }
    explicit operator bool() const { return mObject != nullptr; }

private:
    static void Clean(T& object)
    {
        if constexpr (requires { object.Reset(); }) object.Reset();
    }

    T* mObject = nullptr;
};

} // namespace rp
