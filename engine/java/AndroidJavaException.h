// A Java exception seen from the engine's side of the bridge: its text is Java's own
// ("java.lang.ClassNotFoundException: com.x.Y"), the Java class name alone when there is no detail.
#pragma once

#include <string>

#include "runtime/Exception.h"

namespace Engine {

class AndroidJavaException : public System::Exception {
public:
    // `javaClass` is the Java exception's full name; `detail` what Java's getMessage() would give.
    explicit AndroidJavaException(std::string javaClass, std::string detail = {});

    const std::string& JavaClassName() const { return _javaClass; }
    const std::string& Detail() const { return _detail; }
    std::string TypeName() const override { return "Engine.AndroidJavaException"; }

    static AndroidJavaException ClassNotFound(const std::string& className);
    // "java.lang.NoSuchMethodError: <class>.<name>"
    static AndroidJavaException NoSuchMethod(const std::string& className, const std::string& methodName);
    static AndroidJavaException NoSuchField(const std::string& className, const std::string& fieldName);

private:
    std::string _javaClass;
    std::string _detail;
};

}  // namespace Engine
