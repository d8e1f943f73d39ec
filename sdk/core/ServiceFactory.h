// How the service locator makes a located class without arguments and hands it over as the sole owner.
// Every implementation the locator can name (placeholders, platform classes, locators) carries one in its
// registration: `type.Base<BaseLog>().Attribute(ServiceFactory::Of<LogPlaceholder>());`.
#pragma once

#include "runtime/TypeAccess.h"

namespace Zorv::Ostrel::Core::Internal {

struct ServiceFactory {
    // A new instance of the registered class (its parameterless constructor, public or not), as a
    // pointer to that exact class.
    void* (*create)() = nullptr;
    // Deletes what `create` made, through the exact class.
    void (*destroy)(void* instance) = nullptr;

    template <class T>
    static ServiceFactory Of() {
        return {[]() -> void* { return System::TypeAccess::New<T>(); },
                [](void* instance) { delete static_cast<T*>(instance); }};
    }
};

}  // namespace Zorv::Ostrel::Core::Internal
