/*
 * Holds the non-template parts of Object: boxing text, wrapping a type-erased pointer, viewing a
 * box as another type and comparing identity, plus the throw helpers for failed conversions.
 */
#include "runtime/Object.h"

namespace System {

namespace Internal {

void ThrowInvalidCast(const TypeInfo& from, const TypeInfo& to) {
    throw InvalidCastException("Unable to cast object of type '" + from.FullName() + "' to type '" +
                               to.FullName() + "'.");
}

void ThrowArgumentMismatch(const TypeInfo& from, const TypeInfo& to) {
    throw ArgumentException("Object of type '" + from.FullName() + "' cannot be converted to type '" +
                            to.FullName() + "'.");
}

}  // namespace Internal

Object::Object(const char* text) {
    // The explicit std::string selects the boxing template; null text leaves the Object null.
    if (text != nullptr) *this = Object(std::string(text));
}

Object Object::FromInstance(std::shared_ptr<void> instance, const TypeInfo& type) {
    Object result;
    if (instance == nullptr) return result;
    result._type = &type;
    result._ref = std::move(instance);
    return result;
}

void* Object::DataAs(const TypeInfo& target) const {
    if (_type == nullptr) return nullptr;
    return _type->CastInstance(const_cast<void*>(Data()), target);
}

bool Object::ReferenceEquals(const Object& a, const Object& b) {
    if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
    // Inline values have no _ref, so without the first test two unrelated boxed ints would compare
    // equal as null pointers.
    return a._ref != nullptr && a._ref.get() == b._ref.get();
}

}  // namespace System
