// A parameterless action handed to Java as a java.lang.Runnable (for runOnUiThread and the like). Java
// runs it on its own thread, so the action does only Java-side work or posts to the main thread.
#pragma once

#include <memory>

#include "engine/java/AndroidJavaProxy.h"
#include "runtime/Action.h"

namespace Engine {

class AndroidJavaRunnable : public AndroidJavaProxy {
public:
    explicit AndroidJavaRunnable(System::Action<> action);

    const System::Action<>& Action() const { return _action; }

private:
    System::Action<> _action;
};

// An Action passes as a new Runnable proxy.
template <>
struct JavaType<System::Action<>> {
    static constexpr JavaKind kKind = JavaKind::Proxy;
    static JavaValue To(const System::Action<>& action) {
        return JavaValue(
            std::static_pointer_cast<AndroidJavaProxy>(std::make_shared<AndroidJavaRunnable>(action)));
    }
};

}  // namespace Engine
