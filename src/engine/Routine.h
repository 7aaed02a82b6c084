#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/AsyncOp.h"

namespace rp {

class World;
class Component;
class Routine;

namespace detail {

// One started routine and its chain of nested routines, owned by the World's scheduler.
struct RoutineState {
    enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Predicate, Async };

    World* OwnerWorld = nullptr;
    Component* Owner = nullptr; // null for routines started on the World itself
    uint64_t Id = 0;
    std::coroutine_handle<> Root; // owned: destroyed with the state
    std::coroutine_handle<> Leaf; // the innermost routine, resumed when the wait is over

    WaitKind Kind = WaitKind::None;
    uint64_t SuspendFrame = 0;
    double WakeTime = 0;
    std::function<bool()> Predicate;
    std::shared_ptr<const AsyncStateBase> Op;

    bool Running = false;
    bool Finished = false;
    bool Stopped = false;

    ~RoutineState();
};

uint64_t RoutineFrame(const RoutineState& s);
double RoutineGameTime(const RoutineState& s);
double RoutineRealTime(const RoutineState& s);
void RoutineFailed(RoutineState* s, std::exception_ptr e);

} // namespace detail

// Coroutine return type of everything that runs over several frames:
//   Routine Blink() { co_await Seconds{0.5f}; co_await NextFrame{}; co_return; }
// Created suspended; Component::StartRoutine runs it synchronously up to its first suspension.
// `co_await OtherRoutine()` runs a nested routine and continues when it has finished.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        detail::RoutineState* State = nullptr;
        std::coroutine_handle<> Continuation;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { detail::RoutineFailed(State, std::current_exception()); }

        // Lets `co_await job` wait for anything with `bool IsDone() const` (an object, a pointer
        // or a shared_ptr to one); awaitables pass through unchanged.
        template<class T>
        decltype(auto) await_transform(T&& value);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : mHandle(std::exchange(o.mHandle, {})) {}
    Routine& operator=(Routine&& o) noexcept
    {
        if (this != &o) {
            if (mHandle) mHandle.destroy();
            mHandle = std::exchange(o.mHandle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (mHandle) mHandle.destroy();
    }

    bool Valid() const { return static_cast<bool>(mHandle); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(mHandle, {}); }

    struct NestedAwaiter {
        Handle Child;
        ~NestedAwaiter()
        {
            if (Child) Child.destroy();
        }
        bool await_ready() const noexcept { return !Child; }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept
        {
            auto& cp = Child.promise();
            cp.State = parent.promise().State;
            cp.Continuation = parent;
            if (cp.State) cp.State->Leaf = Child;
            return Child;
        }
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

private:
    explicit Routine(Handle h) : mHandle(h) {}
    Handle mHandle;
};

// Waits until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept
    {
        auto* s = h.promise().State;
        s->Leaf = h;
        s->Kind = detail::RoutineState::WaitKind::NextFrame;
        s->SuspendFrame = detail::RoutineFrame(*s);
    }
    void await_resume() const noexcept {}
};

// Waits the given game time (scaled by Time::timeScale); resumes on the first frame at or after
// it, never in the frame it started waiting.
struct Seconds {
    float Value = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept
    {
        auto* s = h.promise().State;
        s->Leaf = h;
        s->Kind = detail::RoutineState::WaitKind::GameTime;
        s->SuspendFrame = detail::RoutineFrame(*s);
        s->WakeTime = detail::RoutineGameTime(*s) + Value;
    }
    void await_resume() const noexcept {}
};

// Like Seconds, in real time (unaffected by timeScale).
struct SecondsRealtime {
    float Value = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept
    {
        auto* s = h.promise().State;
        s->Leaf = h;
        s->Kind = detail::RoutineState::WaitKind::RealTime;
        s->SuspendFrame = detail::RoutineFrame(*s);
        s->WakeTime = detail::RoutineRealTime(*s) + Value;
    }
    void await_resume() const noexcept {}
};

// Waits until the predicate holds; checked once per frame in the routine phase. A predicate that
// already holds continues at once without suspending.
struct Until {
    std::function<bool()> Predicate;
    bool await_ready() const { return !Predicate || Predicate(); }
    void await_suspend(Routine::Handle h)
    {
        auto* s = h.promise().State;
        s->Leaf = h;
        s->Kind = detail::RoutineState::WaitKind::Predicate;
        s->SuspendFrame = detail::RoutineFrame(*s);
        s->Predicate = std::move(Predicate);
    }
    void await_resume() const noexcept {}
};

// Waits for any object with `bool IsDone() const`. The object must outlive the wait; pass a
// shared_ptr to let the wait keep it alive.
template<class T>
Until Wait(const T& obj)
{
    return Until{[p = &obj] { return p->IsDone(); }};
}
template<class T>
Until Wait(std::shared_ptr<T> obj)
{
    return Until{[p = std::move(obj)] { return !p || p->IsDone(); }};
}

namespace detail {
template<class T, bool Move>
struct AsyncAwaiter {
    AsyncOp<T> Op;
    bool await_ready() const noexcept { return Op.IsDone(); }
    void await_suspend(Routine::Handle h) const noexcept
    {
        auto* s = h.promise().State;
        s->Leaf = h;
        s->Kind = RoutineState::WaitKind::Async;
        s->SuspendFrame = RoutineFrame(*s);
        s->Op = Op.State();
    }
    decltype(auto) await_resume()
    {
        if constexpr (Move)
            return T(std::move(Op.Result()));
        else
            return static_cast<const T&>(Op.Result());
    }
};
} // namespace detail

// `co_await op` on a held AsyncOp gives a const reference to its result; on a temporary it
// gives the result by value.
template<class T>
detail::AsyncAwaiter<T, false> operator co_await(const AsyncOp<T>& op)
{
    return {op};
}
template<class T>
detail::AsyncAwaiter<T, true> operator co_await(AsyncOp<T>&& op)
{
    return {std::move(op)};
}

// Names one started routine; stays valid (and reads as not running) after it ends. Another
// routine can wait for it to end: `co_await handle;`.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineState> s) : mState(std::move(s)) {}
    bool IsRunning() const
    {
        auto s = mState.lock();
        return s && !s->Finished && !s->Stopped;
    }
    bool IsDone() const { return !IsRunning(); }
    explicit operator bool() const { return !mState.expired(); }
    const std::weak_ptr<detail::RoutineState>& State() const { return mState; }
    bool operator==(const RoutineHandle& o) const
    {
        return !mState.owner_before(o.mState) && !o.mState.owner_before(mState);
    }

private:
    std::weak_ptr<detail::RoutineState> mState;
};

namespace detail {
template<class T>
concept HasIsDone = requires(const T& t)
{
    {
        t.IsDone()
        } -> std::convertible_to<bool>;
};
template<class T>
concept DirectlyAwaitable = requires(T&& t)
{
    t.await_ready();
}
|| requires(T&& t)
{
    std::forward<T>(t).operator co_await();
}
|| requires(T&& t)
{
    operator co_await(std::forward<T>(t));
};
template<class T>
struct SharedIsDone : std::false_type {};
template<class T>
requires HasIsDone<T>
struct SharedIsDone<std::shared_ptr<T>> : std::true_type {};
} // namespace detail

template<class T>
decltype(auto) Routine::promise_type::await_transform(T&& value)
{
    using V = std::remove_cvref_t<T>;
    if constexpr (detail::DirectlyAwaitable<T>) {
        return std::forward<T>(value);
    } else if constexpr (detail::HasIsDone<V>) {
        return Wait(value);
    } else if constexpr (detail::SharedIsDone<V>::value) {
        return Wait(V(value));
    } else if constexpr (std::is_pointer_v<V> && detail::HasIsDone<std::remove_pointer_t<V>>) {
        return Until{[p = value] { return !p || p->IsDone(); }};
    } else {
        static_assert(detail::DirectlyAwaitable<T>, "co_await needs an awaitable or an object with IsDone()");
        return std::forward<T>(value);
    }
}

} // namespace rp
