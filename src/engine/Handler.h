#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

namespace rp {

// Identity of a handler made from a free callable: two handlers with the same token are equal.
struct HandlerToken {
    std::uintptr_t Value = 0;
    constexpr HandlerToken() = default;
    constexpr explicit HandlerToken(std::uintptr_t v) : Value(v) {}
    explicit HandlerToken(const void* p) : Value(reinterpret_cast<std::uintptr_t>(p)) {}
    constexpr bool operator==(const HandlerToken&) const = default;
};

template<class Sig>
class Handler;

// A listener with identity, so Remove(key, Handler(this, &Form::OnX)) removes exactly what
// Add added. Made from (target, member function): equal when both target and member function
// match. Made from a free function: equal when it is the same function. Made from any other
// callable with an explicit HandlerToken: equal when the tokens match.
template<class R, class... A>
class Handler<R(A...)> {
public:
    Handler() = default;

    template<class T, class C, class = std::enable_if_t<std::is_convertible_v<T*, C*>>>
    Handler(T* target, R (C::*method)(A...))
    {
        BindMember<C>(static_cast<C*>(target), method);
    }
    template<class T, class C, class = std::enable_if_t<std::is_convertible_v<const T*, const C*>>>
    Handler(const T* target, R (C::*method)(A...) const)
    {
        BindMember<const C>(static_cast<const C*>(target), method);
    }
    Handler(R (*fn)(A...))
    {
        if (!fn) return;
        mKind = Kind::Function;
        mTarget = reinterpret_cast<const void*>(fn);
        mInvoke = [](const Handler& h, A... a) -> R {
            return reinterpret_cast<R (*)(A...)>(const_cast<void*>(h.mTarget))(std::forward<A>(a)...);
        };
    }
    template<class F, class = std::enable_if_t<std::is_invocable_r_v<R, F&, A...>>>
    Handler(HandlerToken token, F&& fn) : mFn(std::forward<F>(fn))
    {
        mKind = Kind::Token;
        mTarget = reinterpret_cast<const void*>(token.Value);
        mInvoke = [](const Handler& h, A... a) -> R { return h.mFn(std::forward<A>(a)...); };
    }

    // An empty handler does nothing (and gives a default-made result).
    R operator()(A... a) const
    {
        if (!mInvoke) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return mInvoke(*this, std::forward<A>(a)...);
    }
    explicit operator bool() const { return mKind != Kind::Empty; }

    // The object a member handler calls (or the token / function address); for diagnostics.
    const void* Target() const { return mTarget; }

    bool operator==(const Handler& o) const
    {
        if (mKind != o.mKind || mTarget != o.mTarget) return false;
        if (mKind == Kind::Member) return mTypeKey == o.mTypeKey && mMethod == o.mMethod;
        return true;
    }

private:
    enum class Kind : uint8_t { Empty, Member, Function, Token };
    struct Probe {};
    using Storage = std::array<std::byte, sizeof(void (Probe::*)()) * 2>;

    template<class T>
    static const void* TypeKey()
    {
        static const char key = 0;
        return &key;
    }

    template<class T, class M>
    void BindMember(T* target, M method)
    {
        static_assert(sizeof(M) <= sizeof(Storage), "member function pointer too large");
        if (!target || !method) return;
        mKind = Kind::Member;
        mTarget = target;
        mTypeKey = TypeKey<std::remove_const_t<T>>();
        std::memcpy(mMethod.data(), &method, sizeof(M));
        mInvoke = [](const Handler& h, A... a) -> R {
            M m;
            std::memcpy(&m, h.mMethod.data(), sizeof(M));
            return (static_cast<T*>(const_cast<void*>(h.mTarget))->*m)(std::forward<A>(a)...);
        };
    }

    Kind mKind = Kind::Empty;
    const void* mTarget = nullptr;
    const void* mTypeKey = nullptr;
    Storage mMethod{};
    R (*mInvoke)(const Handler&, A...) = nullptr;
    std::function<R(A...)> mFn;
};

} // namespace rp
