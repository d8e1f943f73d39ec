/*
 * Builds version numbers of two to four parts from integers or text and formats them again. A
 * negative _build or _revision marks a part that was not given. Parse and TryParse share
 * ParseParts, which reports problems as a PartError; Parse turns that into an exception and
 * TryParse into an empty optional. Both then go through FromParts, which picks the constructor
 * matching the number of parts.
 */
#include "runtime/Version.h"

#include <array>
#include <charconv>
#include <limits>

#include "runtime/Exception.h"
#include "runtime/TypeBuilder.h"

namespace System {

RT_DEFINE_TYPE(Version, "System.Version", "mscorlib") {
    RT_PROPERTY(Major);
    RT_PROPERTY(Minor);
    RT_PROPERTY(Build);
    RT_PROPERTY(Revision);
}

namespace {

void RequireNonNegative(int value, const char* name) {
    if (value < 0)
        throw ArgumentOutOfRangeException(name,
                                          "Version's parameters must be greater than or equal to zero.");
}

enum class PartError { None, Count, Format, Negative, Overflow };

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Accepts surrounding white space and one sign: " 7 " gives 7, "+3" gives 3 and "-0" gives 0, but
// "- 3" is a format error because a space follows the sign. value is written only when the result
// is None.
PartError ParsePart(std::string_view part, int& value) {
    while (!part.empty() && IsWhiteSpace(part.front())) part.remove_prefix(1);
    while (!part.empty() && IsWhiteSpace(part.back())) part.remove_suffix(1);
    bool negative = false;
    if (!part.empty() && (part.front() == '-' || part.front() == '+')) {
        negative = part.front() == '-';
        part.remove_prefix(1);
    }
    if (part.empty()) return PartError::Format;
    // Checking all characters before adding anything up makes "99999999999x" a format error and
    // not an overflow.
    for (char c : part) {
        if (c < '0' || c > '9') return PartError::Format;
    }
    long long magnitude = 0;
    for (char c : part) {
        magnitude = magnitude * 10 + (c - '0');
        // Stopping here keeps magnitude from overflowing however long the text is. The limit is
        // one above the int maximum so that "-2147483648" is still reported as Negative; the
        // unsigned "2147483648" is caught as Overflow further down.
        if (magnitude > std::numeric_limits<int>::max() + 1LL) return PartError::Overflow;
    }
    if (negative) return magnitude == 0 ? (value = 0, PartError::None) : PartError::Negative;
    if (magnitude > std::numeric_limits<int>::max()) return PartError::Overflow;
    value = static_cast<int>(magnitude);
    return PartError::None;
}

PartError ParseParts(std::string_view text, std::array<int, 4>& parts, int& count) {
    count = 0;
    parts = {0, 0, -1, -1};
    std::size_t start = 0;
    std::array<std::string_view, 4> pieces;
    while (true) {
        const std::size_t dot = text.find('.', start);
        // Reached with four pieces stored when the text has a fourth dot, as in "1.2.3.4.5". The
        // test must come before the write below, which would otherwise run past the array. No part
        // has been parsed yet, so a wrong count wins over bad text.
        if (count == 4) return PartError::Count;
        pieces[count++] =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    if (count < 2) return PartError::Count;
    // A format error in any part wins over a negative or too large one, as the platform checks each
    // part's text before its value.
    PartError firstValueError = PartError::None;
    // "-1.x" reports Format although the negative part comes first, while "-1.99999999999" reports
    // Negative, the first of its two value errors.
    for (int i = 0; i < count; ++i) {
        const PartError error = ParsePart(pieces[i], parts[i]);
        if (error == PartError::Format) return error;
        if (error != PartError::None && firstValueError == PartError::None) firstValueError = error;
    }
    return firstValueError;
}

// Absent parts hold -1, which the longer constructors reject, so the count decides which one is
// called.
Version FromParts(const std::array<int, 4>& parts, int count) {
    if (count == 2) return Version(parts[0], parts[1]);
    if (count == 3) return Version(parts[0], parts[1], parts[2]);
    return Version(parts[0], parts[1], parts[2], parts[3]);
}

}  // namespace

Version::Version(int major, int minor) : _major(major), _minor(minor) {
    RequireNonNegative(major, "major");
    RequireNonNegative(minor, "minor");
}

// Delegating first means the parts are checked in parameter order, and the first negative one is
// named in the exception.
Version::Version(int major, int minor, int build) : Version(major, minor) {
    RequireNonNegative(build, "build");
    _build = build;
}

Version::Version(int major, int minor, int build, int revision) : Version(major, minor, build) {
    RequireNonNegative(revision, "revision");
    _revision = revision;
}

Version Version::Parse(std::string_view text) {
    std::array<int, 4> parts;
    int count = 0;
    switch (ParseParts(text, parts, count)) {
        case PartError::None:
            break;
        case PartError::Count:
            throw ArgumentException("Version string portion was too short or too long.", "input");
        case PartError::Format:
            throw FormatException("Input string was not in a correct format.");
        case PartError::Negative:
            throw ArgumentOutOfRangeException("version",
                                              "Version's parameters must be greater than or equal to zero.");
        case PartError::Overflow:
            throw OverflowException("Value was either too large or too small for an Int32.");
    }
    return FromParts(parts, count);
}

std::optional<Version> Version::TryParse(std::string_view text) {
    std::array<int, 4> parts;
    int count = 0;
    if (ParseParts(text, parts, count) != PartError::None) return std::nullopt;
    // The parts passed on are known to be non-negative here, so the constructors' range checks do
    // not throw.
    return FromParts(parts, count);
}

std::string Version::ToString() const { return ToString(_build < 0 ? 2 : _revision < 0 ? 3 : 4); }

std::string Version::ToString(int fieldCount) const {
    // Only parts that are present can be asked for: version 1.2 accepts a fieldCount of 0 to 2 and
    // throws for 3. Zero gives an empty string.
    const int present = _build < 0 ? 2 : _revision < 0 ? 3 : 4;
    if (fieldCount < 0 || fieldCount > present) {
        throw ArgumentException("Argument must be between 0 and " + std::to_string(present) + ".",
                                "fieldCount");
    }
    const int parts[] = {_major, _minor, _build, _revision};
    std::string text;
    for (int i = 0; i < fieldCount; ++i) {
        if (i > 0) text += '.';
        // A 32-bit int needs at most 11 characters including its sign, so to_chars has room and
        // its error code is not consulted.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, parts[i]).ptr;
        text.append(digits, end);
    }
    return text;
}

}  // namespace System
