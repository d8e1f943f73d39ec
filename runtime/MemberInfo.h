// What fields, properties, methods and constructors share: name, declaring type, visibility, static flag
// and annotations. Visibility is declared at registration (C++ cannot tell it); it drives BindingFlags.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/AttributeSet.h"

namespace System {

// Forward declarations are enough, since this header uses TypeInfo only by reference and pointer
// and names MemberBuilder only as a friend.
class TypeInfo;
class MemberBuilder;

enum class MemberVisibility : std::uint8_t {
    Public,
    Private,
    Protected,
    Internal,
    ProtectedInternal,
    PrivateProtected,
};

class MemberInfo {
public:
    // Deleting the copy operations also rules out moves, so a member stays at the address where it
    // was built.
    MemberInfo(const MemberInfo&) = delete;
    MemberInfo& operator=(const MemberInfo&) = delete;
    virtual ~MemberInfo() = default;

    const std::string& Name() const { return _name; }
    const TypeInfo& DeclaringType() const { return *_declaringType; }
    MemberVisibility Visibility() const { return _visibility; }
    // IsPublic and IsPrivate are not opposites: both are false for Protected, Internal and the two
    // combined levels.
    bool IsPublic() const { return _visibility == MemberVisibility::Public; }
    bool IsPrivate() const { return _visibility == MemberVisibility::Private; }
    bool IsStatic() const { return _isStatic; }

    template <class A>
    const A* GetAttribute() const {
        return _attributes.Get<A>();
    }
    template <class A>
    std::vector<const A*> GetAttributes() const {
        return _attributes.GetAll<A>();
    }
    template <class A>
    bool IsDefined() const {
        return _attributes.Has<A>();
    }
    const AttributeSet& Attributes() const { return _attributes; }

protected:
    // Visibility and attributes are not parameters: a new member starts Public with a
    // default-constructed attribute set.
    MemberInfo(std::string name, const TypeInfo& declaringType, bool isStatic)
        : _name(std::move(name)), _declaringType(&declaringType), _isStatic(isStatic) {}

private:
    // There are no public setters, so MemberBuilder needs friend access to change these fields
    // after construction.
    friend class MemberBuilder;

    std::string _name;
    // Not owned; the declaring type must outlive the member.
    const TypeInfo* _declaringType;
    MemberVisibility _visibility = MemberVisibility::Public;
    bool _isStatic;
    AttributeSet _attributes;
};

}  // namespace System
