// A registered constructor with named parameters; TypeInfo::CreateInstance(arguments) picks among them.
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "runtime/MemberInfo.h"
#include "runtime/Object.h"
#include "runtime/ParameterInfo.h"

namespace System {

class ConstructorInfo : public MemberInfo {
public:
    using Invoker = Object (*)(std::span<const Object> arguments);

    ConstructorInfo(const TypeInfo& declaringType, std::vector<ParameterInfo> parameters, Invoker invoker)
        : MemberInfo(".ctor", declaringType, false), _parameters(std::move(parameters)), _invoker(invoker) {}

    std::span<const ParameterInfo> GetParameters() const { return _parameters; }
    // Same count, and each argument null or of a type its parameter accepts.
    bool Accepts(std::span<const Object> arguments) const;
    // A new instance; ArgumentException for a wrong argument count or type.
    Object Invoke(std::span<const Object> arguments) const;
    Object Invoke(std::initializer_list<Object> arguments) const {
        return Invoke(std::span<const Object>(arguments.begin(), arguments.size()));
    }

private:
    std::vector<ParameterInfo> _parameters;
    Invoker _invoker;
};

}  // namespace System
