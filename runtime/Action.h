// A delegate that returns nothing: what events and callbacks hold. Build it from a method
// (Action<bool>(this, &Tracker::OnPause) or RT_METHOD), a static function (RT_STATIC) or a lambda.
#pragma once

#include "runtime/Delegate.h"

namespace System {

template <class... Args>
using Action = Delegate<void, Args...>;

}  // namespace System
