// A transparent hash for text keys: with `std::equal_to<>` it lets a Dictionary<std::string, V> be
// searched with a std::string_view or a literal without building a std::string.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace System {

struct StringHash {
    using is_transparent = void;
    // Same value as std::hash<std::string> for the same text.
    std::size_t operator()(std::string_view text) const noexcept {
        return std::hash<std::string_view>{}(text);
    }
};

}  // namespace System
