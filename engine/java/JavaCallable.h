// Reads a callable's parameter and result types, so that the bridge can declare the Java kinds of a
// method written as a plain C++ lambda and call it with converted arguments.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/java/JavaType.h"

namespace Engine::JavaDetail {

template <class F>
struct CallableTraits : CallableTraits<decltype(&F::operator())> {};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...) const> {
    using Result = R;
    using Arguments = std::tuple<A...>;
};
template <class C, class R, class... A>
struct CallableTraits<R (C::*)(A...)> : CallableTraits<R (C::*)(A...) const> {};
template <class R, class... A>
struct CallableTraits<R (*)(A...)> : CallableTraits<R (std::tuple<>::*)(A...) const> {};
template <class R, class... A>
struct CallableTraits<R(A...)> : CallableTraits<R (*)(A...)> {};

template <class R>
constexpr JavaKind ResultKind() {
    if constexpr (std::is_void_v<R>) {
        return JavaKind::Void;
    } else {
        return JavaType<std::remove_cvref_t<R>>::kKind;
    }
}

template <class... A>
std::vector<JavaKind> ParameterKinds(std::tuple<A...>*) {
    return {JavaType<std::remove_cvref_t<A>>::kKind...};
}

// Calls `function(prefix..., converted args...)`; the arguments' kinds were matched before.
template <class R, class... A, class F, class... Prefix, std::size_t... I>
JavaValue CallConverted(F& function, const std::vector<JavaValue>& arguments, std::index_sequence<I...>,
                        Prefix&... prefix) {
    if constexpr (std::is_void_v<R>) {
        function(prefix..., JavaType<std::remove_cvref_t<A>>::From(arguments[I])...);
        return JavaValue();
    } else {
        return JavaType<std::remove_cvref_t<R>>::To(
            function(prefix..., JavaType<std::remove_cvref_t<A>>::From(arguments[I])...));
    }
}

// How well arguments fit declared parameter kinds: -1 no fit, else the number of nulls taken by a
// reference kind (0 is exact). Java picks the best fit; equal fits go to the first declared.
int MatchCost(const std::vector<JavaKind>& parameters, const std::vector<JavaValue>& arguments);

}  // namespace Engine::JavaDetail
