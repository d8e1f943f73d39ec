// A named, typed parameter of a registered method or constructor, and the conversion of a boxed argument
// to the parameter's C++ type that invocation uses.
#pragma once

#include <string>

#include "runtime/Object.h"

namespace System {

class ParameterInfo {
public:
    ParameterInfo(std::string name, const TypeInfo& type, int position)
        : _name(std::move(name)), _type(&type), _position(position) {}

    const std::string& Name() const { return _name; }
    const TypeInfo& ParameterType() const { return *_type; }
    int Position() const { return _position; }

private:
    std::string _name;
    const TypeInfo* _type;
    int _position;
};

namespace Internal {

// "Object of type 'X' cannot be converted to type 'Y'."
[[noreturn]] void ThrowArgumentMismatch(const TypeInfo& from, const TypeInfo& to);

// The argument as a P: the exact type, a derived class for a reference parameter, or null (zero for a
// value parameter); anything else throws ArgumentException.
template <class P>
P ArgumentAs(const Object& argument) {
    const TypeInfo& type = TypeOf<P>();
    if (argument.GetType() == &type) {
        if constexpr (std::is_copy_constructible_v<P> && !SharedKind<P>) {
            if (!type.Ops().sharedInstance) return *static_cast<const P*>(argument.Data());
        }
    }
    if (!type.IsInstanceOfType(argument)) ThrowArgumentMismatch(*argument.GetType(), type);
    P value{};
    type.Unbox(argument, &value);
    return value;
}

}  // namespace Internal

}  // namespace System
