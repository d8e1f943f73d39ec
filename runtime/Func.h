// A delegate that returns a value, its result type first: Func<bool, int> takes an int and gives a bool.
#pragma once

#include "runtime/Delegate.h"

namespace System {

template <class R, class... Args>
using Func = Delegate<R, Args...>;

}  // namespace System
