/*
 * Answers reflection queries about a type, creates instances of it and holds the registration
 * calls that fill it in. A type starts with its names, kind and storage functions; its describe
 * function adds members, base and interfaces on first use, so queries call EnsureDescribed before
 * they read those. Casting, zeroing and member lookup follow the base chain, and the pointer casts
 * stored with each base or interface adjust instance addresses on the way. One process-wide
 * recursive lock guards registration bodies, while each type's member caches have a lock of their
 * own.
 */
#include "runtime/TypeInfo.h"

#include <algorithm>

#include "runtime/ConstructorInfo.h"
#include "runtime/Enum.h"
#include "runtime/FieldInfo.h"
#include "runtime/MethodInfo.h"
#include "runtime/Module.h"
#include "runtime/PropertyInfo.h"
#include "runtime/TypeNameParser.h"
#include "runtime/TypeOf.h"
#include "runtime/TypeRegistry.h"

namespace System {

namespace {

// One lock for every registration body: a body may build other types, and a type whose fields refer
// back to it re-enters on the same thread.
std::recursive_mutex& DescribeMutex() {
    // Allocated and not freed, so a type first used from a static destructor can still be
    // described.
    static std::recursive_mutex* const mutex = new std::recursive_mutex();
    return *mutex;
}

// Arguments in a constructed generic's name contain dots of their own: "N.List`1[System.Int32]"
// has to become "N.List`1" before Name or Namespace searches it. Without a bracket, find returns
// npos and the whole name is kept.
std::string_view WithoutGenericArguments(std::string_view fullName) {
    return fullName.substr(0, fullName.find('['));
}

bool NamesEqual(std::string_view a, std::string_view b, bool ignoreCase) {
    return ignoreCase ? Internal::AsciiEqualsIgnoreCase(a, b) : a == b;
}

// GetInterfaces already includes inherited interfaces, so one level is enough here. The linear
// search drops duplicates and keeps the order in which interfaces were first met.
void CollectInterfaces(const TypeInfo& type, std::vector<const TypeInfo*>& found) {
    for (const TypeInfo* own : type.GetInterfaces()) {
        if (std::find(found.begin(), found.end(), own) == found.end()) found.push_back(own);
    }
}

}  // namespace

TypeInfo::TypeInfo(std::string fullName, const Module& module, TypeKind kind, std::type_index cppType)
    : _fullName(std::move(fullName)), _module(&module), _kind(kind), _cppType(cppType) {}

TypeInfo::~TypeInfo() = default;

// "A.B.Outer+Inner" gives "Inner", and a name without a separator is returned whole. The view
// points into _fullName, so it is valid as long as the TypeInfo.
std::string_view TypeInfo::Name() const {
    std::string_view plain = WithoutGenericArguments(_fullName);
    size_t cut = plain.find_last_of(".+");
    return cut == std::string_view::npos ? plain : plain.substr(cut + 1);
}

// Cutting at the first '+' comes before the search for a dot: "A.B.Outer+Inner" is reduced to
// "A.B.Outer" and then gives "A.B". A type without a dot has an empty namespace.
std::string_view TypeInfo::Namespace() const {
    std::string_view plain = WithoutGenericArguments(_fullName);
    std::string_view outermost = plain.substr(0, plain.find('+'));
    size_t dot = outermost.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : outermost.substr(0, dot);
}

std::string TypeInfo::AssemblyQualifiedName() const { return _fullName + ", " + _module->Name(); }

bool TypeInfo::IsValueType() const {
    return _kind == TypeKind::Struct || _kind == TypeKind::Enum || _kind == TypeKind::Primitive;
}

bool TypeInfo::IsNested() const {
    return WithoutGenericArguments(_fullName).find('+') != std::string_view::npos;
}

// Lists the type's own interfaces, each followed by those it extends, then does the same for each
// base. If C implements IA, IA extends IB, and C's base implements IC, the result is IA, IB, IC.
// Each type is described before its _interfaces and _baseType are read, because the registration
// body may set both.
std::vector<const TypeInfo*> TypeInfo::GetInterfaces() const {
    std::vector<const TypeInfo*> found;
    for (const TypeInfo* type = this; type != nullptr; type = type->_baseType) {
        type->EnsureDescribed();
        for (const Supertype& own : type->_interfaces) {
            if (std::find(found.begin(), found.end(), own.type) == found.end()) found.push_back(own.type);
            CollectInterfaces(*own.type, found);
        }
    }
    return found;
}

// Strict: a type is not a subclass of itself. Types are compared by address, here and in the other
// type tests.
bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* base = BaseType(); base != nullptr; base = base->BaseType()) {
        if (base == &other) return true;
    }
    return false;
}

bool TypeInfo::IsAssignableFrom(const TypeInfo& other) const {
    if (this == &other) return true;
    // Needed as a test of its own because interfaces are given no base, so the subclass walk would
    // not reach Object from them.
    if (this == &TypeOf<Object>()) return true;
    if (other.IsSubclassOf(*this)) return true;
    if (_kind == TypeKind::Interface) {
        for (const TypeInfo* implemented : other.GetInterfaces()) {
            if (implemented == this) return true;
        }
    }
    // Accepts the element type exactly: a nullable int takes int, but nothing that would merely be
    // assignable to int.
    if (_container != nullptr && _container->Kind() == ContainerKind::Nullable) {
        return &_container->ElementType() == &other;
    }
    return false;
}

// Searches depth first, base before interfaces, and returns the first path that reaches target.
// Each hop applies its own cast, so for C derived from B, which implements I, the address is
// adjusted from C to B and then from B to I. Null means that no path exists or that instance was
// null. Object is not reachable through the null cast of the default base, so callers such as
// IsInstanceOfType test for it separately.
void* TypeInfo::CastInstance(void* instance, const TypeInfo& target) const {
    if (this == &target) return instance;
    if (instance == nullptr) return nullptr;
    EnsureDescribed();
    if (_baseType != nullptr && _baseCast != nullptr) {
        if (void* found = _baseType->CastInstance(_baseCast(instance), target)) return found;
    }
    for (const Supertype& implemented : _interfaces) {
        if (void* found = implemented.type->CastInstance(implemented.cast(instance), target)) return found;
    }
    return nullptr;
}

// ---- creation ----

bool TypeInfo::HasDefaultConstructor(bool nonPublic) const {
    EnsureDescribed();
    if (_isAbstract || _isGenericDefinition || _ops.create == nullptr) return false;
    // A value type's default counts as public whatever createIsPublic says, which matches
    // CreateInstance.
    return IsValueType() || nonPublic || _ops.createIsPublic;
}

Object TypeInfo::CreateInstance(bool nonPublic) const {
    EnsureDescribed();
    // Tested first because an interface's generic definition is also marked abstract; in a later
    // position it would be reported with the wrong exception.
    if (_isGenericDefinition) {
        throw ArgumentException("Cannot create an instance of " + _fullName +
                                " because Type.ContainsGenericParameters is true.");
    }
    if (_kind == TypeKind::Interface)
        throw MissingMethodException("Cannot create an instance of an interface.");
    if (_isAbstract) throw MissingMethodException("Cannot create an abstract class.");
    // A value type's new instance is its zeroed default, so the access rules below do not concern
    // it.
    if (IsValueType()) return CreateDefault();
    if (_ops.create == nullptr || (!nonPublic && !_ops.createIsPublic)) {
        throw MissingMethodException("No parameterless constructor defined for type '" + _fullName + "'.");
    }
    // The constructor's field values are kept here, whereas CreateDefault clears the registered
    // ones.
    return _ops.create();
}

Object TypeInfo::CreateInstance(std::span<const Object> arguments, bool nonPublic) const {
    EnsureDescribed();
    if (_kind == TypeKind::Interface)
        throw MissingMethodException("Cannot create an instance of an interface.");
    if (_isAbstract) throw MissingMethodException("Cannot create an abstract class.");
    // The first constructor that accepts the arguments wins; there is no ranking of closer
    // matches. Where two can take the same arguments, their order therefore matters.
    for (const ConstructorInfo* constructor : GetConstructors()) {
        if ((nonPublic || constructor->IsPublic()) && constructor->Accepts(arguments)) {
            return constructor->Invoke(arguments);
        }
    }
    // The parameterless constructor is found through _ops.create and need not be registered, so an
    // empty list that matched nothing above still gets a chance.
    if (arguments.empty()) return CreateInstance(nonPublic);
    throw MissingMethodException("Constructor on type '" + _fullName + "' not found.");
}

Object TypeInfo::CreateInstance(std::initializer_list<Object> arguments, bool nonPublic) const {
    return CreateInstance(std::span<const Object>(arguments.begin(), arguments.size()), nonPublic);
}

// Runs the C++ default constructor, public or not, and then zeroes the result. In a class instance
// this reaches the registered fields alone: members that were not registered keep what the
// constructor gave them.
Object TypeInfo::CreateDefault() const {
    EnsureDescribed();
    if (_isGenericDefinition) {
        throw ArgumentException("Cannot create an instance of " + _fullName +
                                " because Type.ContainsGenericParameters is true.");
    }
    if (_kind == TypeKind::Interface)
        throw MissingMethodException("Cannot create an instance of an interface.");
    if (_isAbstract) throw MissingMethodException("Cannot create an abstract class.");
    if (_ops.create == nullptr) {
        throw MissingMethodException("No parameterless constructor defined for type '" + _fullName + "'.");
    }
    Object created = _ops.create();
    if (created.IsNull()) return created;  // Nullable`1: its default boxes as null
    // For a shared instance Data() is the object itself, so its fields are cleared one by one
    // through the base chain. A value type's storage is cleared in one step by its own storage
    // function.
    if (_ops.sharedInstance) {
        ZeroFields(created.Data(), true);
    } else {
        SetZero(created.Data());
    }
    return created;
}

// Static fields are skipped, since clearing them would affect every instance. The base is reached
// with its cast so that its fields' addresses are computed from the right subobject, and the walk
// ends at a base with a null cast.
void TypeInfo::ZeroFields(void* instance, bool withBases) const {
    EnsureDescribed();
    for (const auto& field : _fields) {
        if (!field->IsStatic()) field->FieldType().SetZero(field->AddressIn(instance));
    }
    if (withBases && _baseType != nullptr && _baseCast != nullptr)
        _baseType->ZeroFields(_baseCast(instance), true);
}

// ---- members ----

bool TypeInfo::IsFullyDescribed() const {
    // Describes each type before stepping to its base, which the body may have replaced. A state
    // other than Done after that means the body is still running further up this thread's stack,
    // so its lists may be incomplete.
    for (const TypeInfo* type = this; type != nullptr; type = type->_baseType) {
        type->EnsureDescribed();
        if (type->_state.load(std::memory_order_acquire) != DescribeState::Done) return false;
    }
    return true;
}

// Filters one kind of member by flags and remembers the result per flag set. The returned span
// outlives the lock because each list sits in its own heap vector: growing cache.entries moves the
// owning pointers, not the lists.
template <class M>
std::span<const M* const> TypeInfo::Select(BindingFlags flags, MemberCache<M>& cache,
                                           const std::vector<std::unique_ptr<M>> TypeInfo::*own) const {
    constexpr BindingFlags kSelecting = BindingFlags::DeclaredOnly | BindingFlags::Instance |
                                        BindingFlags::Static | BindingFlags::Public |
                                        BindingFlags::NonPublic | BindingFlags::FlattenHierarchy;
    // Flags that do not select members, such as IgnoreCase, are dropped so that such queries share
    // one entry; FindByName applies IgnoreCase afterwards.
    BindingFlags key = flags & kSelecting;
    // Describe first: a registration body may itself ask for members, and must not find the cache locked.
    bool complete = IsFullyDescribed();
    std::lock_guard lock(_cacheMutex);
    for (const auto& entry : cache.entries) {
        if (entry.flags == key && complete) return *entry.members;
    }
    bool wantInstance = HasFlag(key, BindingFlags::Instance);
    bool wantStatic = HasFlag(key, BindingFlags::Static);
    bool wantPublic = HasFlag(key, BindingFlags::Public);
    bool wantNonPublic = HasFlag(key, BindingFlags::NonPublic);
    // A member must satisfy both pairs. Public with Instance finds public instance members, while
    // Public on its own matches nothing, as neither Instance nor Static was asked for.
    auto matches = [&](const M& member) {
        return (member.IsStatic() ? wantStatic : wantInstance) &&
               (member.IsPublic() ? wantPublic : wantNonPublic);
    };
    auto members = std::make_unique<std::vector<const M*>>();
    for (const auto& member : this->*own) {
        if (matches(*member)) members->push_back(member.get());
    }
    if (!HasFlag(key, BindingFlags::DeclaredOnly)) {
        // Own members come first, then those of the nearest base and so on. FindByName relies on
        // this order to return a derived member ahead of a base member with the same name.
        for (const TypeInfo* base = _baseType; base != nullptr; base = base->_baseType) {
            for (const auto& member : base->*own) {
                // A base's private members are left out even when NonPublic is given; they can be
                // had by asking the base itself.
                if (member->IsPrivate()) continue;
                if (member->IsStatic() && !HasFlag(key, BindingFlags::FlattenHierarchy)) continue;
                if (matches(*member)) members->push_back(member.get());
            }
        }
    }
    // A list taken while a registration body is still running stays valid but is not reused.
    cache.entries.push_back({complete ? key : static_cast<BindingFlags>(~0u), std::move(members)});
    return *cache.entries.back().members;
}

// Returns the first match, so for overloaded methods the one registered first is found and no
// ambiguity is reported.
template <class M>
const M* TypeInfo::FindByName(std::span<const M* const> members, std::string_view name, BindingFlags flags) {
    bool ignoreCase = HasFlag(flags, BindingFlags::IgnoreCase);
    for (const M* member : members) {
        if (NamesEqual(member->Name(), name, ignoreCase)) return member;
    }
    return nullptr;
}

std::span<const FieldInfo* const> TypeInfo::GetFields(BindingFlags flags) const {
    return Select(flags, _fieldCache, &TypeInfo::_fields);
}

const FieldInfo* TypeInfo::GetField(std::string_view name, BindingFlags flags) const {
    return FindByName(GetFields(flags), name, flags);
}

std::span<const PropertyInfo* const> TypeInfo::GetProperties(BindingFlags flags) const {
    return Select(flags, _propertyCache, &TypeInfo::_properties);
}

const PropertyInfo* TypeInfo::GetProperty(std::string_view name, BindingFlags flags) const {
    return FindByName(GetProperties(flags), name, flags);
}

std::span<const MethodInfo* const> TypeInfo::GetMethods(BindingFlags flags) const {
    return Select(flags, _methodCache, &TypeInfo::_methods);
}

const MethodInfo* TypeInfo::GetMethod(std::string_view name, BindingFlags flags) const {
    return FindByName(GetMethods(flags), name, flags);
}

// ---- storage ----

void TypeInfo::RequireStorage() const {
    // A null box function marks a type without storage, as with the empty StorageOps given to
    // generic definitions.
    if (_ops.box == nullptr)
        throw NotSupportedException("Values of type '" + _fullName + "' cannot be stored.");
}

Object TypeInfo::Box(const void* storage) const {
    RequireStorage();
    return _ops.box(*this, storage);
}

// The storage function takes a non-const Object&, hence the copy. Passing false for move tells it
// that the caller's value must stay usable.
void TypeInfo::Unbox(const Object& value, void* storage) const {
    RequireStorage();
    Object copy = value;
    _ops.unbox(*this, copy, storage, false);
}

void TypeInfo::Unbox(Object&& value, void* storage) const {
    RequireStorage();
    _ops.unbox(*this, value, storage, true);
}

void TypeInfo::SetZero(void* storage) const {
    RequireStorage();
    _ops.setZero(*this, storage);
}

// A value whose GetType() is null passes for each type, value types included, so a caller that has
// to refuse null must test for it first.
bool TypeInfo::IsInstanceOfType(const Object& value) const {
    const TypeInfo* type = value.GetType();
    if (type == nullptr || type == this) return true;
    if (this == &TypeOf<Object>()) return true;
    // The const_cast is there because CastInstance takes a void*; the result is merely compared
    // with null and nothing is written through it.
    if (_ops.sharedInstance) return type->CastInstance(const_cast<void*>(value.Data()), *this) != nullptr;
    if (Internal::SameUnderlying(*this, *type)) return true;
    // Asks the element type again instead of comparing addresses, so whatever the element type
    // accepts, its nullable form accepts too.
    if (_container != nullptr && _container->Kind() == ContainerKind::Nullable) {
        return _container->ElementType().IsInstanceOfType(value);
    }
    return false;
}

// ---- lookup ----

const TypeInfo* TypeInfo::GetType(std::string_view name, const Module* callingModule, bool ignoreCase) {
    auto parsed = Internal::ParseTypeName(name);
    if (!parsed) return nullptr;
    // A module given in the name is final: if it is unknown or lacks the type, the result is null
    // and no other module is tried.
    if (parsed->hasModule) {
        const Module* module = Module::Find(parsed->moduleName);
        return module == nullptr ? nullptr : module->GetType(parsed->fullName, ignoreCase);
    }
    // The calling module goes before the standard one, so its type wins when both have the same
    // full name.
    if (callingModule != nullptr) {
        if (const TypeInfo* found = callingModule->GetType(parsed->fullName, ignoreCase)) return found;
    }
    return Module::Standard().GetType(parsed->fullName, ignoreCase);
}

const TypeInfo* FindTypeByTypeIndex(std::type_index type) {
    const Internal::TypeEntry* entry = Internal::TypeRegistry::Instance().FindEntry(type);
    return entry == nullptr ? nullptr : &entry->Resolve();
}

// ---- registration ----

TypeInfo& TypeAccess::NewType(std::string fullName, std::string_view moduleName, TypeKind kind,
                              std::type_index cppType, const StorageOps& ops) {
    const Module& module = Internal::TypeRegistry::Instance().GetOrCreateModule(moduleName);
    // Never destroyed: types are looked up by address for the whole run, static destructors included.
    TypeInfo* type = new TypeInfo(std::move(fullName), module, kind, cppType);
    type->_ops = ops;
    return *type;
}

// A later call replaces the earlier one. That is how TypeBuilder::Base puts the real base in place
// of the System.Object set when the type was created.
void TypeAccess::SetBase(TypeInfo& type, const TypeInfo& base, void* (*cast)(void*)) {
    type._baseType = &base;
    type._baseCast = cast;
}

void TypeAccess::AddInterface(TypeInfo& type, const TypeInfo& interfaceType, void* (*cast)(void*)) {
    for (const auto& existing : type._interfaces) {
        if (existing.type == &interfaceType) return;
    }
    type._interfaces.push_back({&interfaceType, cast});
}

void TypeAccess::SetAbstract(TypeInfo& type) { type._isAbstract = true; }

void TypeAccess::SetGeneric(TypeInfo& type, const TypeInfo& definition,
                            std::vector<const TypeInfo*> arguments) {
    type._genericDefinition = &definition;
    type._genericArguments = std::move(arguments);
}

void TypeAccess::SetContainer(TypeInfo& type, const ContainerAccess& access) { type._container = &access; }

void TypeAccess::SetEnum(TypeInfo& type, const TypeInfo& underlying, std::unique_ptr<EnumDetails> details) {
    type._enumUnderlying = &underlying;
    type._enum = std::move(details);
}

// Dereferences the details without a test, so SetEnum must have been called first.
EnumDetails& TypeAccess::EnumMembers(TypeInfo& type) { return *type._enum; }

AttributeSet& TypeAccess::Attributes(TypeInfo& type) { return type._attributes; }

FieldInfo& TypeAccess::AddField(TypeInfo& type, std::unique_ptr<FieldInfo> field) {
    // The list holds unique_ptrs, so the returned reference stays valid when further fields make
    // the vector reallocate.
    return *type._fields.emplace_back(std::move(field));
}

PropertyInfo& TypeAccess::AddProperty(TypeInfo& type, std::unique_ptr<PropertyInfo> property) {
    return *type._properties.emplace_back(std::move(property));
}

MethodInfo& TypeAccess::AddMethod(TypeInfo& type, std::unique_ptr<MethodInfo> method) {
    return *type._methods.emplace_back(std::move(method));
}

ConstructorInfo& TypeAccess::AddConstructor(TypeInfo& type, std::unique_ptr<ConstructorInfo> constructor) {
    // _constructors owns the object and _constructorList repeats it as a plain pointer. Both must
    // be changed together, as DescribeNow does when it clears them.
    ConstructorInfo& added = *type._constructors.emplace_back(std::move(constructor));
    type._constructorList.push_back(&added);
    return added;
}

void TypeAccess::SetDescribe(TypeInfo& type, void (*describe)(TypeInfo&)) { type._describe = describe; }

void TypeAccess::EnsureDescribed(const TypeInfo& type) { type.EnsureDescribed(); }

// Runs the body under the shared lock and moves the state from NotStarted through InProgress to
// Done. The state is what separates a first use from re-entry, since a recursive mutex lets the
// same thread in again.
void TypeInfo::DescribeNow() const {
    TypeInfo& type = const_cast<TypeInfo&>(*this);
    std::lock_guard lock(DescribeMutex());
    // Checked again under the lock: another thread may have finished while this one waited, or
    // this call may come from inside the running body. Both return without running it a second
    // time.
    if (type._state.load(std::memory_order_acquire) != DescribeState::NotStarted) return;
    if (type._describe == nullptr) {
        type._state.store(DescribeState::Done, std::memory_order_release);
        return;
    }
    type._state.store(DescribeState::InProgress, std::memory_order_release);
    try {
        type._describe(type);
    } catch (...) {
        // Leave nothing half-registered: the next use runs the body again and fails the same way.
        type._fields.clear();
        // The lists are emptied before the state returns to NotStarted, because a second run would
        // otherwise append every member again. Base and cast need no clearing: SetBase overwrites
        // them.
        type._properties.clear();
        type._methods.clear();
        type._constructors.clear();
        type._constructorList.clear();
        type._interfaces.clear();
        type._attributes = AttributeSet();
        type._state.store(DescribeState::NotStarted, std::memory_order_release);
        throw;
    }
    // Published with release order, so a thread that reads Done with acquire also sees the filled
    // lists without taking the lock.
    type._state.store(DescribeState::Done, std::memory_order_release);
}

void TypeAccess::MarkDescribed(TypeInfo& type) {
    type._state.store(TypeInfo::DescribeState::Done, std::memory_order_release);
}

void TypeAccess::Register(const TypeInfo& type) {
    Internal::TypeRegistry::Instance().Add(type.FullName(), type.GetModule().Name(), type.CppType(), nullptr,
                                           &type, false);
}

const TypeInfo& TypeAccess::GenericDefinition(std::string_view fullName, std::string_view moduleName,
                                              TypeKind kind) {
    // Not the describe lock: containers are built inside function-local statics, which a registration body
    // on another thread may be waiting for.
    static std::mutex* const definitionMutex = new std::mutex();
    // Held across both the search and the Add, so two threads asking for the same definition
    // cannot each create one.
    std::lock_guard lock(*definitionMutex);
    const Module& module = Internal::TypeRegistry::Instance().GetOrCreateModule(moduleName);
    if (const Internal::TypeEntry* entry =
            Internal::TypeRegistry::Instance().FindEntry(module, fullName, false)) {
        return entry->Resolve();
    }
    // Open generics have no C++ type of their own and are found by name only.
    TypeInfo& definition =
        NewType(std::string(fullName), moduleName, kind, typeid(Internal::OpenGeneric), StorageOps{});
    // The flags and the described state are set before Add makes the definition visible, so
    // whoever finds it sees it finished.
    definition._isGenericDefinition = true;
    definition._isAbstract = kind == TypeKind::Interface;
    MarkDescribed(definition);
    Internal::TypeRegistry::Instance().Add(definition.FullName(), moduleName, typeid(Internal::OpenGeneric),
                                           nullptr, &definition, false);
    return definition;
}

void TypeAccess::ZeroFields(const TypeInfo& type, void* instance) { type.ZeroFields(instance, true); }

}  // namespace System
