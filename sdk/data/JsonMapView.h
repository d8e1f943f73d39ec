// A type annotation that lets the JSON codec write a named map class (StrStrDict) as the map it wraps
// rather than as its type name. Placed in the class's registration: .Attribute(JsonMapView::Of<Dict>()).
#pragma once

#include "runtime/TypeOf.h"

namespace Zorv::Ostrel::Tools {

struct JsonMapView {
    // The wrapped map's type (a Dictionary`2 with container access).
    const System::TypeInfo& (*mapType)() = nullptr;
    // The wrapped map inside an instance of exactly the annotated class.
    const void* (*map)(const void* instance) = nullptr;

    // For a class with `using Map = ...` and `const Map& Inner() const` (the serializable maps).
    template <class Dict>
    static JsonMapView Of() {
        JsonMapView view;
        view.mapType = &System::TypeOf<typename Dict::Map>;
        view.map = [](const void* instance) -> const void* {
            return &static_cast<const Dict*>(instance)->Inner();
        };
        return view;
    }
};

}  // namespace Zorv::Ostrel::Tools
