// A reference to a Java class by its full name ("android.os.Build$VERSION"), for static calls and static
// fields. Resolved when made: an unknown class throws "java.lang.ClassNotFoundException: <name>" at once.
#pragma once

#include <string>

#include "engine/java/AndroidJavaObject.h"

namespace Engine {

class AndroidJavaClass : public AndroidJavaObject {
public:
    explicit AndroidJavaClass(const std::string& className);
};

// Passed like an object; a class reference carries no Java object, so it passes null.
template <>
struct JavaType<AndroidJavaClass> : JavaType<AndroidJavaObject> {};

}  // namespace Engine
