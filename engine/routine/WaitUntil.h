// `co_await WaitUntil(predicate);` suspends a routine until the predicate returns true, asked once per
// frame from the next frame on. The predicate is stored in the object (std::function when named without
// arguments: `WaitUntil<>`), so one object can be awaited again.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "runtime/Exception.h"

namespace Engine {

namespace RoutineDetail {

template <class T>
inline constexpr bool IsStdFunction = false;
template <class R, class... Args>
inline constexpr bool IsStdFunction<std::function<R(Args...)>> = true;

// Only function pointers and std::function can be empty; an empty one is refused where it is given.
template <class Predicate>
void ThrowIfEmptyPredicate(const Predicate& predicate) {
    if constexpr (std::is_pointer_v<Predicate> || IsStdFunction<Predicate>) {
        if (!predicate) throw System::ArgumentNullException("predicate");
    }
}

}  // namespace RoutineDetail

template <class Predicate = std::function<bool()>>
class WaitUntil {
public:
    explicit WaitUntil(Predicate predicate) : _predicate(std::move(predicate)) {
        RoutineDetail::ThrowIfEmptyPredicate(_predicate);
    }

    bool IsDone() const { return static_cast<bool>(_predicate()); }

private:
    // Mutable so that a stateful lambda can be polled through the const query.
    mutable Predicate _predicate;
};

template <class Predicate>
WaitUntil(Predicate) -> WaitUntil<Predicate>;

}  // namespace Engine
