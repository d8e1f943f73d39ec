// An application or data version "major.minor[.build[.revision]]"; parts not given are -1, and an absent
// part orders before any present one (1.2 < 1.2.0), as on the platform.
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"

namespace System {

class Version {
    RT_STRUCT(Version);

public:
    // 0.0
    Version() = default;
    // ArgumentOutOfRangeException for a negative part.
    Version(int major, int minor);
    Version(int major, int minor, int build);
    Version(int major, int minor, int build, int revision);

    int Major() const { return _major; }
    int Minor() const { return _minor; }
    int Build() const { return _build; }
    int Revision() const { return _revision; }

    // Two to four dot-separated parts of decimal digits, with optional white space around each part.
    // ArgumentException for fewer than two or more than four parts, FormatException for a part that is
    // not a number, ArgumentOutOfRangeException for a negative part, OverflowException beyond int.
    static Version Parse(std::string_view text);
    // Nullopt wherever Parse throws.
    static std::optional<Version> TryParse(std::string_view text);

    // The parts that are present: "1.2", "1.2.3", "1.2.3.4".
    std::string ToString() const;
    // The first `fieldCount` parts (0 to 4); ArgumentException for more parts than are present.
    std::string ToString(int fieldCount) const;

    friend bool operator==(const Version&, const Version&) = default;
    friend std::strong_ordering operator<=>(const Version&, const Version&) = default;

private:
    int _major = 0;
    int _minor = 0;
    int _build = -1;
    int _revision = -1;
};

}  // namespace System

template <>
struct std::hash<System::Version> {
    std::size_t operator()(const System::Version& version) const noexcept {
        std::size_t hash = static_cast<unsigned>(version.Major());
        for (int part : {version.Minor(), version.Build(), version.Revision()}) {
            hash = hash * 31 + static_cast<unsigned>(part);
        }
        return hash;
    }
};
