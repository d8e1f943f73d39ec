/*
 * Fills a class's member lists, handing the class back so that calls chain, and scores how well an
 * argument list fits a parameter list.
 */
#include "engine/java/JavaClass.h"

#include "engine/java/JavaClassRegistry.h"

namespace Engine {

JavaInstance::~JavaInstance() = default;

const std::string& JavaInstance::ClassName() const {
    static const std::string unnamed = "java.lang.Object";
    return _class ? _class->Name() : unnamed;
}

JavaClass::JavaClass(std::string name, std::string superName)
    : _name(std::move(name)), _superName(std::move(superName)) {}

JavaClass& JavaClass::AddConstructor(JavaConstructor constructor) {
    _constructors.push_back(std::move(constructor));
    return *this;
}

JavaClass& JavaClass::AddMethod(JavaMethod method) {
    _methods.push_back(std::move(method));
    return *this;
}

JavaClass& JavaClass::AddField(JavaField field) {
    _fields.push_back(std::move(field));
    return *this;
}

namespace JavaDetail {

// Returns -1 for no fit, otherwise the number of nulls given to reference parameters, so 0 is an
// exact match. Against {Int, String}, the arguments (Int, Null) cost 1. Kinds are not widened: an
// Int given for a Long parameter returns -1.
int MatchCost(const std::vector<JavaKind>& parameters, const std::vector<JavaValue>& arguments) {
    if (parameters.size() != arguments.size()) return -1;
    int cost = 0;
    for (std::size_t index = 0; index < parameters.size(); ++index) {
        const JavaKind given = arguments[index].Kind();
        if (given == parameters[index]) continue;
        if (given == JavaKind::Null && IsJavaReferenceKind(parameters[index])) {
            ++cost;
            continue;
        }
        return -1;
    }
    return cost;
}

}  // namespace JavaDetail

}  // namespace Engine
