#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace rp {

namespace detail {
// The part of an async operation's state the routine scheduler needs, whatever its result type.
struct AsyncStateBase {
    bool Done = false;
    float Progress = 0;
};

template<class T>
struct AsyncState : AsyncStateBase {
    std::optional<T> Value;
    std::vector<std::function<void(const T&)>> Callbacks;
};
} // namespace detail

class Routine;

// A result that arrives on a later frame (file reads, loads, HTTP requests). Copies share one
// state. Completed on the frame loop; callbacks run there too. Awaitable inside a Routine:
// `auto bytes = co_await store.ReadBytesAsync("a.bin");`.
template<class T>
class AsyncOp {
public:
    AsyncOp() : mState(std::make_shared<detail::AsyncState<T>>()) {}

    static AsyncOp Completed(T value)
    {
        AsyncOp op;
        op.Complete(std::move(value));
        return op;
    }

    bool IsDone() const { return mState->Done; }
    float Progress() const { return mState->Done ? 1.f : mState->Progress; }
    void SetProgress(float p) { mState->Progress = p; }

    // The result; only valid once IsDone().
    const T& Result() const { return *mState->Value; }
    T& Result() { return *mState->Value; }

    // Stores the result and runs the callbacks. A second Complete is ignored.
    void Complete(T value)
    {
        if (mState->Done) return;
        mState->Value.emplace(std::move(value));
        mState->Done = true;
        auto callbacks = std::move(mState->Callbacks);
        for (auto& cb : callbacks) cb(*mState->Value);
    }

    // Runs fn with the result when it arrives, or at once when it already has.
    void Then(std::function<void(const T&)> fn)
    {
        if (mState->Done)
            fn(*mState->Value);
        else
            mState->Callbacks.push_back(std::move(fn));
    }

    const std::shared_ptr<detail::AsyncState<T>>& State() const { return mState; }

private:
    std::shared_ptr<detail::AsyncState<T>> mState;
};

} // namespace rp
