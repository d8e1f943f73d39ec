// A registered method: name, named parameters, return type, static flag, visibility, repeatable
// annotations, and Invoke on a target with boxed arguments.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "runtime/MemberInfo.h"
#include "runtime/Object.h"
#include "runtime/ParameterInfo.h"

namespace System {

class MethodInfo : public MemberInfo {
public:
    using Invoker = Object (*)(void* declaringInstance, std::span<const Object> arguments);

    MethodInfo(std::string name, const TypeInfo& declaringType, const TypeInfo& returnType, bool isStatic,
               std::vector<ParameterInfo> parameters, Invoker invoker)
        : MemberInfo(std::move(name), declaringType, isStatic),
          _returnType(&returnType),
          _parameters(std::move(parameters)),
          _invoker(invoker) {}

    // System.Void for a method that returns nothing.
    const TypeInfo& ReturnType() const { return *_returnType; }
    std::span<const ParameterInfo> GetParameters() const { return _parameters; }

    // Calls the method (the target is ignored for a static one) and boxes its result (null for void).
    // A wrong argument count or type throws ArgumentException; a missing target NullReferenceException;
    // exceptions of the method itself propagate unchanged.
    Object Invoke(InstanceRef target, std::span<const Object> arguments) const;
    Object Invoke(InstanceRef target, std::initializer_list<Object> arguments) const {
        return Invoke(target, std::span<const Object>(arguments.begin(), arguments.size()));
    }

private:
    const TypeInfo* _returnType;
    std::vector<ParameterInfo> _parameters;
    Invoker _invoker;
};

}  // namespace System
