/*
 * Words bridge failures the way Java does: each factory pairs a Java error class with the name
 * that failed, and the constructor joins the two into the message it hands to System::Exception.
 */
#include "engine/java/AndroidJavaException.h"

#include <utility>

namespace Engine {

namespace {
std::string JavaText(const std::string& javaClass, const std::string& detail) {
    return detail.empty() ? javaClass : javaClass + ": " + detail;
}
}  // namespace

// The base is initialised before the members, so the message is built while both strings are still
// whole; the moves come after.
AndroidJavaException::AndroidJavaException(std::string javaClass, std::string detail)
    : System::Exception(JavaText(javaClass, detail)),
      _javaClass(std::move(javaClass)),
      _detail(std::move(detail)) {}

AndroidJavaException AndroidJavaException::ClassNotFound(const std::string& className) {
    return AndroidJavaException("java.lang.ClassNotFoundException", className);
}

AndroidJavaException AndroidJavaException::NoSuchMethod(const std::string& className,
                                                        const std::string& methodName) {
    // Carries no parameter kinds, so a wrong overload reads the same as a missing method.
    return AndroidJavaException("java.lang.NoSuchMethodError", className + "." + methodName);
}

AndroidJavaException AndroidJavaException::NoSuchField(const std::string& className,
                                                       const std::string& fieldName) {
    return AndroidJavaException("java.lang.NoSuchFieldError", className + "." + fieldName);
}

}  // namespace Engine
