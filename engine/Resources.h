// Build-time assets by name: templates registered in code, and configuration records read from
// assets/<name>.json into their registered record type. A record is read once and kept until unloaded.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Template.h"
#include "runtime/Object.h"
#include "runtime/TypeOf.h"

namespace Engine {

class Resources {
public:
    Resources() = delete;

    // The configuration record `name` as T, or null (with a console error) when the name is refused, the
    // file is missing or malformed, or it holds another record type.
    template <class T>
    static std::shared_ptr<T> Load(std::string_view name) {
        return LoadRecord(name, System::TypeOf<T>()).template As<T>();
    }

    // The template registered under `name`, or null.
    template <class T>
    static const Template<T>* LoadTemplate(std::string_view name) {
        return Templates::Find<T>(name);
    }

    // Forgets a cached record, so the next Load reads the file again.
    static void Unload(std::string_view name);
    static void UnloadAll();

private:
    static System::Object LoadRecord(std::string_view name, const System::TypeInfo& type);
};

}  // namespace Engine
