#pragma once

#include <memory>
#include <type_traits>

#include "engine/Object.h"

namespace rp {

// Weak handle to a Node or Component: reads as null once the object has been destroyed, so it
// is safe to keep after the target is gone. Checking costs one pointer read.
template<class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target)
    {
        if (target) {
            mTarget = target;
            mAlive = static_cast<const Object*>(target)->AliveBlock();
        }
    }
    template<class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get()))
    {}

    T* Get() const { return (mAlive && mAlive->state != detail::AliveBlock::State::Dead) ? mTarget : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    void Reset()
    {
        mTarget = nullptr;
        mAlive.reset();
    }

    // Compares targets: two handles to the same live object are equal, every handle to a
    // destroyed object equals null.
    template<class U>
    bool operator==(const Ref<U>& o) const
    {
        return static_cast<const void*>(Get()) == static_cast<const void*>(o.Get());
    }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    T* mTarget = nullptr;
    std::shared_ptr<detail::AliveBlock> mAlive;
};

} // namespace rp
