/*
 * Dispatches calls coming from Java to the lambdas a proxy registered, choosing among methods of
 * one name by how well the argument kinds fit, and wraps a plain action as a Runnable proxy.
 */
#include "engine/java/AndroidJavaProxy.h"

#include "engine/java/AndroidJavaException.h"
#include "engine/java/AndroidJavaRunnable.h"

namespace Engine {

AndroidJavaProxy::AndroidJavaProxy(std::string interfaceName) : _interfaceName(std::move(interfaceName)) {}

AndroidJavaProxy::~AndroidJavaProxy() = default;

JavaValue AndroidJavaProxy::Invoke(const std::string& methodName, const std::vector<JavaValue>& arguments) {
    const Method* best = nullptr;
    int bestCost = -1;
    for (const Method& method : _methods) {
        if (method.name != methodName) continue;
        const int cost = JavaDetail::MatchCost(method.parameters, arguments);
        // A strict comparison keeps the earlier method on a tie: if one null argument fits two
        // overloads at cost 1 each, the first added wins.
        if (cost >= 0 && (best == nullptr || cost < bestCost)) {
            best = &method;
            bestCost = cost;
        }
    }
    if (best == nullptr) throw AndroidJavaException::NoSuchMethod(_interfaceName, methodName);
    // A copy: the method may add methods to this proxy while it runs.
    auto body = best->body;
    return body(arguments);
}

AndroidJavaRunnable::AndroidJavaRunnable(System::Action<> action)
    : AndroidJavaProxy("java.lang.Runnable"), _action(std::move(action)) {
    // Capturing this is sound because proxies cannot be copied, so the lambda stays with its
    // object.
    AddMethod("run", [this] {
        // A null action makes run do nothing.
        if (!_action.IsNull()) _action();
    });
}

}  // namespace Engine
