#pragma once
// The callback families of the whole app: BaseAction<T...> takes 0 to 16 arguments and returns
// nothing; BaseFunc<T..., R> takes 0 to 16 arguments and returns the last type parameter.
// Both are std::function values, so an empty one reads as "null".

#include <cstddef>
#include <functional>
#include <tuple>
#include <utility>

namespace rp {

template<class... T>
requires(sizeof...(T) <= 16) using BaseAction = std::function<void(T...)>;

namespace detail {
template<class Seq, class... T>
struct BaseFuncOf;

template<std::size_t... I, class... T>
struct BaseFuncOf<std::index_sequence<I...>, T...> {
    using Types = std::tuple<T...>;
    using type = std::function<std::tuple_element_t<sizeof...(T) - 1, Types>(std::tuple_element_t<I, Types>...)>;
};
} // namespace detail

template<class... T>
requires(sizeof...(T) >= 1 &&
         sizeof...(T) <=
             17) using BaseFunc = typename detail::BaseFuncOf<std::make_index_sequence<sizeof...(T) - 1>, T...>::type;

} // namespace rp
