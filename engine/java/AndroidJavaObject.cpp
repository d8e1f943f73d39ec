/*
 * Turns operations on a handle into JavaClassRegistry calls. Handles copied from one another share
 * a Reference block holding a class and, unless it is a class reference, an instance. Calls and
 * field accesses first pass through Live, which rejects null and disposed handles, then check that
 * the block can serve the request, and only then reach the registry. Dispose empties the block
 * itself, which is how the other copies notice.
 */
#include "engine/java/AndroidJavaObject.h"

#include "engine/java/AndroidJavaClass.h"
#include "engine/java/AndroidJavaException.h"
#include "engine/java/JavaClassRegistry.h"
#include "runtime/Exception.h"

namespace Engine {

AndroidJavaObject AndroidJavaObject::Construct(const std::string& className,
                                               const std::vector<JavaValue>& arguments) {
    // Resolved first, so an unknown class is reported before any constructor is matched.
    std::shared_ptr<const JavaClass> javaClass = JavaClassRegistry::Require(className);
    std::shared_ptr<JavaInstance> instance = JavaClassRegistry::Construct(javaClass, arguments);
    return FromInstance(std::move(instance));
}

AndroidJavaObject AndroidJavaObject::FromInstance(std::shared_ptr<JavaInstance> instance) {
    // Null gets no block at all, the same state as a default-constructed handle.
    if (!instance) return AndroidJavaObject();
    auto reference = std::make_shared<Reference>();
    // Must be read before the next line moves the instance out and leaves the pointer null.
    reference->javaClass = instance->Class();
    reference->instance = std::move(instance);
    return AndroidJavaObject(std::move(reference));
}

void AndroidJavaObject::Dispose() {
    if (!_reference) return;
    // Changes the shared block instead of dropping this handle's pointer, which the other copies
    // would not see.
    _reference->disposed = true;
    _reference->instance.reset();
    _reference->javaClass.reset();
}

bool AndroidJavaObject::IsNull() const {
    // A class reference is not null: it has a class but no instance.
    return !_reference || _reference->disposed || (!_reference->instance && !_reference->javaClass);
}

std::string AndroidJavaObject::ClassName() const {
    if (IsNull()) return {};
    if (_reference->instance) return _reference->instance->ClassName();
    return _reference->javaClass->Name();
}

std::shared_ptr<JavaInstance> AndroidJavaObject::Instance() const {
    return IsNull() ? nullptr : _reference->instance;
}

bool AndroidJavaObject::IsSameObject(const AndroidJavaObject& left, const AndroidJavaObject& right) {
    // Compares addresses. Null, disposed and class references all yield a null instance, so any
    // two of them compare equal.
    return left.Instance() == right.Instance();
}

// The result points into the shared block, so it is good only while some handle still holds that
// block.
const AndroidJavaObject::Reference& AndroidJavaObject::Live() const {
    if (IsNull()) throw System::NullReferenceException();
    return *_reference;
}

JavaValue AndroidJavaObject::Invoke(const std::string& methodName, bool isStatic,
                                    std::optional<JavaKind> result,
                                    const std::vector<JavaValue>& arguments) const {
    const Reference& live = Live();
    // An instance may report no class; the handle is then not null, yet there is nothing to search
    // for the method, and the name comes from the instance.
    if (!live.javaClass) throw AndroidJavaException::NoSuchMethod(ClassName(), methodName);
    // A class reference has no object to call instance methods on.
    if (!isStatic && !live.instance)
        throw AndroidJavaException::NoSuchMethod(live.javaClass->Name(), methodName);
    // Holds the object and its class for the call, even if the call disposes this reference.
    const std::shared_ptr<const JavaClass> javaClass = live.javaClass;
    // A static call passes no object, even when made through an instance.
    const std::shared_ptr<JavaInstance> self = isStatic ? nullptr : live.instance;
    return JavaClassRegistry::Invoke(*javaClass, self.get(), methodName, isStatic, result, arguments);
}

JavaValue AndroidJavaObject::ReadField(const std::string& fieldName, bool isStatic,
                                       std::optional<JavaKind> kind) const {
    const Reference& live = Live();
    if (!live.javaClass) throw AndroidJavaException::NoSuchField(ClassName(), fieldName);
    if (!isStatic && !live.instance)
        throw AndroidJavaException::NoSuchField(live.javaClass->Name(), fieldName);
    // Own copies again, so a getter that disposes this handle cannot free the class or object
    // under it.
    const std::shared_ptr<const JavaClass> javaClass = live.javaClass;
    const std::shared_ptr<JavaInstance> self = isStatic ? nullptr : live.instance;
    return JavaClassRegistry::GetField(*javaClass, self.get(), fieldName, isStatic, kind);
}

void AndroidJavaObject::WriteField(const std::string& fieldName, bool isStatic,
                                   const JavaValue& value) const {
    const Reference& live = Live();
    if (!live.javaClass) throw AndroidJavaException::NoSuchField(ClassName(), fieldName);
    if (!isStatic && !live.instance)
        throw AndroidJavaException::NoSuchField(live.javaClass->Name(), fieldName);
    // Same protection for a setter that runs user code.
    const std::shared_ptr<const JavaClass> javaClass = live.javaClass;
    const std::shared_ptr<JavaInstance> self = isStatic ? nullptr : live.instance;
    JavaClassRegistry::SetField(*javaClass, self.get(), fieldName, isStatic, value);
}

AndroidJavaClass::AndroidJavaClass(const std::string& className)
    : AndroidJavaObject([&] {
          // Runs before the base is constructed. Leaving the instance unset is what marks a class
          // reference, and if Require throws, no handle comes into being.
          auto reference = std::make_shared<Reference>();
          reference->javaClass = JavaClassRegistry::Require(className);
          return reference;
      }()) {}

}  // namespace Engine
