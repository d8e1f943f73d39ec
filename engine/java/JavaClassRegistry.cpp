/*
 * Keeps one process-wide table of Java classes behind a mutex and runs their members for the
 * bridge. A call selects a member by name and kinds, climbing the super names for methods and
 * fields, and then runs its body with System and standard exceptions turned into Java ones. The
 * lock covers table access and is released before a body runs, so a class's code may call back
 * into the registry. Unregistering removes a name from the table but does not destroy a class that
 * is still held elsewhere.
 */
#include "engine/java/JavaClassRegistry.h"

#include <exception>
#include <mutex>
#include <unordered_map>

#include "runtime/Exception.h"

namespace Engine {

namespace {

// `classes` and `order` hold the same names and must change together under `mutex`. `order` keeps
// the sequence of registration, which the unordered map does not.
struct RegistryState {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const JavaClass>> classes;
    std::vector<std::string> order;
};

RegistryState& State() {
    // Built on first use, so classes can also be registered during static initialization, whatever
    // order the source files start in.
    static RegistryState state;
    return state;
}

// Guards a class's own code: Java exceptions pass, anything else becomes Java's RuntimeException.
template <class F>
auto RunJava(F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const AndroidJavaException&) {
        // This handler comes first so that a Java exception keeps its own Java class, whatever C++
        // base it has.
        throw;
    } catch (const System::Exception& error) {
        throw AndroidJavaException("java.lang.RuntimeException", error.Message());
    } catch (const std::exception& error) {
        throw AndroidJavaException("java.lang.RuntimeException", error.what());
    }
}

// The class and then its super classes; a super class that is not registered ends the chain, and so
// does a cycle of super names. `owner` keeps the class that answered alive while its member runs.
template <class F>
auto WalkUp(const JavaClass& start, std::shared_ptr<const JavaClass>& owner, F&& visit)
    -> decltype(visit(start)) {
    const JavaClass* current = &start;
    // The bound ends a cycle such as A extending B extending A, which would otherwise loop
    // forever. It also means that at most 64 classes are visited, the starting one included.
    for (int depth = 0; current != nullptr && depth < 64; ++depth) {
        if (auto found = visit(*current)) return found;
        if (current->SuperName().empty()) break;
        // Find finishes reading the name before the assignment releases the previous super class,
        // which holds that name. Dropping that class is fine because `visit` found nothing in it.
        // If the starting class answers, `owner` stays empty and the caller must keep that class
        // alive.
        owner = JavaClassRegistry::Find(current->SuperName());
        current = owner.get();
    }
    return nullptr;
}

}  // namespace

void JavaClassRegistry::Register(std::shared_ptr<JavaClass> javaClass) {
    if (!javaClass) throw System::ArgumentNullException("javaClass");
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    // A copy, because `javaClass` is moved into the map before the name is added to `order`.
    const std::string name = javaClass->Name();
    // A taken name throws before anything changes, so the first class stays registered.
    if (state.classes.count(name) != 0) {
        throw System::ArgumentException("The Java class " + name + " is already registered.", "javaClass");
    }
    state.classes.emplace(name, std::move(javaClass));
    state.order.push_back(name);
}

void JavaClassRegistry::Unregister(const std::string& className) {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    // An unknown name is ignored, and `order` has nothing to remove.
    if (state.classes.erase(className) == 0) return;
    std::erase(state.order, className);
}

void JavaClassRegistry::Clear() {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    state.classes.clear();
    state.order.clear();
}

bool JavaClassRegistry::IsEmpty() {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    return state.classes.empty();
}

std::vector<std::string> JavaClassRegistry::ClassNames() {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    // Returns a copy made under the lock, so the caller can register or unregister classes while
    // going through it.
    return state.order;
}

std::shared_ptr<const JavaClass> JavaClassRegistry::Find(const std::string& className) {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    auto found = state.classes.find(className);
    return found == state.classes.end() ? nullptr : found->second;
}

std::shared_ptr<const JavaClass> JavaClassRegistry::Require(const std::string& className) {
    std::shared_ptr<const JavaClass> found = Find(className);
    if (!found) throw AndroidJavaException::ClassNotFound(className);
    return found;
}

std::shared_ptr<JavaInstance> JavaClassRegistry::Construct(const std::shared_ptr<const JavaClass>& javaClass,
                                                           const std::vector<JavaValue>& arguments) {
    const JavaConstructor* best = nullptr;
    int bestCost = -1;
    for (const JavaConstructor& constructor : javaClass->Constructors()) {
        const int cost = JavaDetail::MatchCost(constructor.parameters, arguments);
        // The strict comparison keeps the earlier constructor on a tie. Given one Null,
        // constructors taking {String} and {Object} both cost 1, so the one added first runs.
        if (cost >= 0 && (best == nullptr || cost < bestCost)) {
            best = &constructor;
            bestCost = cost;
        }
    }
    // Constructors are not inherited, so the super classes are not searched.
    if (best == nullptr) throw AndroidJavaException::NoSuchMethod(javaClass->Name(), "<init>");
    std::shared_ptr<JavaInstance> instance = RunJava([&] { return best->body(arguments); });
    if (!instance) throw AndroidJavaException("java.lang.InstantiationException", javaClass->Name());
    // A body that set the class itself, for instance through Make, keeps its choice. The link also
    // keeps the class alive for as long as the object refers to it.
    if (!instance->Class()) instance->SetClass(javaClass);
    return instance;
}

JavaValue JavaClassRegistry::Invoke(const JavaClass& javaClass, JavaInstance* self,
                                    const std::string& methodName, bool isStatic,
                                    std::optional<JavaKind> result, const std::vector<JavaValue>& arguments) {
    std::shared_ptr<const JavaClass> owner;
    // The nearest class with a fitting overload wins, even over a closer match higher up: cost 1
    // here beats cost 0 in the super class. A class whose overloads of that name all fail to fit
    // does not stop the climb.
    const JavaMethod* method = WalkUp(javaClass, owner, [&](const JavaClass& candidate) -> const JavaMethod* {
        const JavaMethod* best = nullptr;
        int bestCost = -1;
        for (const JavaMethod& declared : candidate.Methods()) {
            if (declared.name != methodName || declared.isStatic != isStatic) continue;
            const int cost = JavaDetail::MatchCost(declared.parameters, arguments);
            if (cost >= 0 && (best == nullptr || cost < bestCost)) {
                best = &declared;
                bestCost = cost;
            }
        }
        return best;
    });
    // The result kind is part of a Java method's signature: reading it as another kind finds nothing.
    if (method == nullptr || (result && *result != method->result)) {
        // Names the class the call started from, not the one where the search ended.
        throw AndroidJavaException::NoSuchMethod(javaClass.Name(), methodName);
    }
    return RunJava([&] { return method->body(self, arguments); });
}

JavaValue JavaClassRegistry::GetField(const JavaClass& javaClass, JavaInstance* self,
                                      const std::string& fieldName, bool isStatic,
                                      std::optional<JavaKind> kind) {
    std::shared_ptr<const JavaClass> owner;
    const JavaField* field = WalkUp(javaClass, owner, [&](const JavaClass& candidate) -> const JavaField* {
        for (const JavaField& declared : candidate.Fields()) {
            if (declared.name == fieldName && declared.isStatic == isStatic) return &declared;
        }
        return nullptr;
    });
    // The kind is checked after the search, so a field hides one of the same name and staticness
    // in a super class even when its kind is not the one asked for.
    if (field == nullptr || (kind && *kind != field->kind)) {
        throw AndroidJavaException::NoSuchField(javaClass.Name(), fieldName);
    }
    return RunJava([&] { return field->get(self); });
}

void JavaClassRegistry::SetField(const JavaClass& javaClass, JavaInstance* self, const std::string& fieldName,
                                 bool isStatic, const JavaValue& value) {
    std::shared_ptr<const JavaClass> owner;
    const JavaField* field = WalkUp(javaClass, owner, [&](const JavaClass& candidate) -> const JavaField* {
        for (const JavaField& declared : candidate.Fields()) {
            if (declared.name == fieldName && declared.isStatic == isStatic) return &declared;
        }
        return nullptr;
    });
    // The kind must match exactly, so an Int is refused for a Long field; null is accepted for the
    // reference kinds alone.
    const bool fits = field != nullptr &&
                      (value.Kind() == field->kind || (value.IsNull() && IsJavaReferenceKind(field->kind)));
    if (!fits) throw AndroidJavaException::NoSuchField(javaClass.Name(), fieldName);
    // The field exists here but has no setter, so the error differs from the one for a missing
    // field.
    if (!field->set) {
        throw AndroidJavaException("java.lang.IllegalAccessException", javaClass.Name() + "." + fieldName);
    }
    RunJava([&] { field->set(self, value); });
}

}  // namespace Engine
