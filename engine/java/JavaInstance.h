// A Java object as the simulated device holds it: the registered class it was made from, plus whatever
// state the class keeps (derive from it). Engine code never sees one directly; it holds an
// AndroidJavaObject that refers to it.
#pragma once

#include <memory>
#include <string>

namespace Engine {

class JavaClass;

class JavaInstance {
public:
    JavaInstance() = default;
    virtual ~JavaInstance();
    JavaInstance(const JavaInstance&) = delete;
    JavaInstance& operator=(const JavaInstance&) = delete;

    // The class the registry made it from; a class's own code may make instances directly, in which case
    // it names the class with SetClass before handing the instance out.
    const std::shared_ptr<const JavaClass>& Class() const { return _class; }
    const std::string& ClassName() const;
    void SetClass(std::shared_ptr<const JavaClass> javaClass) { _class = std::move(javaClass); }

private:
    std::shared_ptr<const JavaClass> _class;
};

}  // namespace Engine
