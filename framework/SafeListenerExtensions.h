// The framework's guarded raise: each listener of a chain is called on its own, so in a release build one
// that throws is skipped silently and the rest still run; in a debug build the first failure escapes to
// the raiser at once. Nothing is logged either way.
#pragma once

#include <exception>
#include <type_traits>
#include <utility>

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/Func.h"

namespace Zorv::Tovak::Tools {

class SafeListenerExtensions {
public:
    SafeListenerExtensions() = delete;

    // Calls each registration of a snapshot; a failure goes to OnCatch, which in a debug build lets it
    // escape (the later registrations are not called).
    template <class... Args>
    static void SafeInvoke(const System::Chain<System::Action<Args...>>& chain,
                           std::type_identity_t<Args>... arguments) {
        if (chain.IsEmpty()) return;
        const auto snapshot = chain.GetSnapshot();
        for (const auto& registration : snapshot) {
            try {
                registration(arguments...);
            } catch (...) {
                OnCatch(std::current_exception());
            }
        }
    }

    // Calls the chain once as a whole: a failure stops it there, and in a release build gives R's
    // default. An empty chain gives the default without any call.
    template <class R, class... Args>
    requires(!std::is_void_v<R>) static R SafeInvoke(const System::Chain<System::Func<R, Args...>>& chain,
                                                     std::type_identity_t<Args>... arguments) {
        if (chain.IsEmpty()) return R();
        try {
            return chain.Invoke(std::forward<Args>(arguments)...);
        } catch (...) {
            OnCatch(std::current_exception());
        }
        return R();
    }

    // Like SafeInvoke, and in a release build also removes each failing registration (the most recent
    // equal one) from the owner's chain as it stands at that moment, so listeners added or removed while
    // the raise runs are kept as they are. Returns the chain. In a debug build the first failure escapes
    // and nothing is removed. The chain must outlive the raise.
    template <class... Args>
    static System::Chain<System::Action<Args...>> CleanInvoke(System::Chain<System::Action<Args...>>& chain,
                                                              std::type_identity_t<Args>... arguments) {
        if (chain.IsEmpty()) return chain;
        const auto snapshot = chain.GetSnapshot();
        for (const auto& registration : snapshot) {
            try {
                registration(arguments...);
            } catch (...) {
                OnCatch(std::current_exception());
                chain.Remove(registration);
            }
        }
        return chain;
    }

    // Rethrows the exception, as it is, when the application is a debug build (asked at each call);
    // otherwise does nothing.
    static void OnCatch(std::exception_ptr exception);
};

}  // namespace Zorv::Tovak::Tools
