// Member selection flags with the platform's values; GetFields/GetProperties/GetMethods take them.
#pragma once

#include <cstdint>

namespace System {

enum class BindingFlags : std::uint32_t {
    Default = 0,
    IgnoreCase = 1,
    DeclaredOnly = 2,
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
    FlattenHierarchy = 64,
};

constexpr BindingFlags operator|(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr BindingFlags operator&(BindingFlags a, BindingFlags b) {
    return static_cast<BindingFlags>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr BindingFlags operator~(BindingFlags a) {
    return static_cast<BindingFlags>(~static_cast<std::uint32_t>(a));
}
constexpr BindingFlags& operator|=(BindingFlags& a, BindingFlags b) { return a = a | b; }
constexpr bool HasFlag(BindingFlags flags, BindingFlags flag) { return (flags & flag) == flag; }

// What Type.GetField(name) and friends use when no flags are given.
inline constexpr BindingFlags kDefaultLookup =
    BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public;

}  // namespace System
