// How the SDK raises its events: every listener is called on its own, and one that throws is logged
// under "DATA" and cannot keep the others from running or break the code that raised the event.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <type_traits>

#include "runtime/Action.h"
#include "runtime/Chain.h"
#include "runtime/Exception.h"
#include "sdk/core/Log.h"

namespace Zorv::Ostrel::Tools::Internal {

class ListenerControlExtensions {
public:
    ListenerControlExtensions() = delete;

    // Calls each registration of the chain as it stood when the raise began.
    template <class... Args>
    static void SafeInvoke(const System::Chain<System::Action<Args...>>& chain,
                           const std::type_identity_t<Args>&... arguments) {
        if (chain.IsEmpty()) return;
        const auto snapshot = chain.GetSnapshot();
        for (const auto& registration : snapshot) {
            try {
                registration(arguments...);
            } catch (...) {
                LogBroken(registration.MethodName(), std::current_exception());
            }
        }
    }

    // Calls one listener under the same guard; an empty listener is skipped.
    template <class... Args>
    static void SafeInvoke(const System::Action<Args...>& listener,
                           const std::type_identity_t<Args>&... arguments) {
        if (listener.IsNull()) return;
        try {
            listener(arguments...);
        } catch (...) {
            LogBroken(listener.MethodName(), std::current_exception());
        }
    }

    // Like SafeInvoke, and each failing registration is taken out of the owner's chain as it stands
    // when the failure happens, so listeners added or removed during the raise are kept as they are.
    // Returns the chain, which the caller stores.
    template <class... Args>
    static System::Chain<System::Action<Args...>> CleanInvoke(
        System::Chain<System::Action<Args...>>& chain, const std::type_identity_t<Args>&... arguments) {
        if (chain.IsEmpty()) return chain;
        const auto snapshot = chain.GetSnapshot();
        for (const auto& registration : snapshot) {
            try {
                registration(arguments...);
            } catch (...) {
                chain.Remove(registration);
                LogBroken(registration.MethodName(), std::current_exception());
            }
        }
        return chain;
    }

private:
    // "<bare name> method is broken: <exception text>" under "DATA", subject to the log level.
    static void LogBroken(std::string_view methodName, std::exception_ptr error);
};

}  // namespace Zorv::Ostrel::Tools::Internal
