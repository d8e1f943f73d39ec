// The Java classes the bridge can reach, by full Java name. Empty on the desktop: every bridge call then
// fails with "java.lang.ClassNotFoundException: <name>". The simulated device (sdks/android) fills it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/java/AndroidJavaException.h"
#include "engine/java/JavaClass.h"
#include "engine/java/JavaInstance.h"
#include "engine/java/JavaValue.h"

namespace Engine {

class JavaClassRegistry {
public:
    JavaClassRegistry() = delete;

    // ArgumentException when the name is taken.
    static void Register(std::shared_ptr<JavaClass> javaClass);
    static void Unregister(const std::string& className);
    // Objects made before keep their class; only lookups by name stop.
    static void Clear();
    static bool IsEmpty();
    static std::vector<std::string> ClassNames();

    // Null when not registered.
    static std::shared_ptr<const JavaClass> Find(const std::string& className);
    // java.lang.ClassNotFoundException when not registered.
    static std::shared_ptr<const JavaClass> Require(const std::string& className);

    // For a class's own code: a new instance of T belonging to the named class.
    template <class T, class... A>
    static std::shared_ptr<T> Make(const std::string& className, A&&... arguments) {
        std::shared_ptr<const JavaClass> javaClass = Require(className);
        auto instance = std::make_shared<T>(std::forward<A>(arguments)...);
        instance->SetClass(std::move(javaClass));
        return instance;
    }

    // The bridge's operations, as AndroidJavaObject and AndroidJavaClass use them. A failure inside a
    // class's code that is not a Java exception reaches the caller as "java.lang.RuntimeException".
    static std::shared_ptr<JavaInstance> Construct(const std::shared_ptr<const JavaClass>& javaClass,
                                                   const std::vector<JavaValue>& arguments);
    // `result` is the kind the caller reads; nullopt takes whatever the method returns.
    static JavaValue Invoke(const JavaClass& javaClass, JavaInstance* self, const std::string& methodName,
                            bool isStatic, std::optional<JavaKind> result,
                            const std::vector<JavaValue>& arguments);
    static JavaValue GetField(const JavaClass& javaClass, JavaInstance* self, const std::string& fieldName,
                              bool isStatic, std::optional<JavaKind> kind);
    static void SetField(const JavaClass& javaClass, JavaInstance* self, const std::string& fieldName,
                         bool isStatic, const JavaValue& value);
};

}  // namespace Engine
