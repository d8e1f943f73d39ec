// `co_await WaitWhile(predicate);` suspends a routine for as long as the predicate returns true, asked once
// per frame from the next frame on; like WaitUntil with the answer turned round.
#pragma once

#include <functional>
#include <utility>

#include "engine/routine/WaitUntil.h"

namespace Engine {

template <class Predicate = std::function<bool()>>
class WaitWhile {
public:
    explicit WaitWhile(Predicate predicate) : _predicate(std::move(predicate)) {
        RoutineDetail::ThrowIfEmptyPredicate(_predicate);
    }

    bool IsDone() const { return !static_cast<bool>(_predicate()); }

private:
    mutable Predicate _predicate;
};

template <class Predicate>
WaitWhile(Predicate) -> WaitWhile<Predicate>;

}  // namespace Engine
