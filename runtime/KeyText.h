// The text of a key in collection error messages ("The given key 'k' was not present ..."): the key's
// ToText form, or its C++ type name when it has none.
#pragma once

#include <string>
#include <type_traits>
#include <typeinfo>

#include "runtime/Exception.h"
#include "runtime/Text.h"

namespace System {

template <class T>
std::string KeyText(const T& key) {
    using Decayed = std::remove_cvref_t<T>;
    if constexpr (TextFormattable<std::decay_t<T>>) {
        return ToText(key);
    } else if constexpr (std::is_enum_v<Decayed>) {
        return ToText(static_cast<std::underlying_type_t<Decayed>>(key));
    } else {
        return DemangledName(typeid(Decayed).name());
    }
}

}  // namespace System
