/*
 * Turns enum values into text and back, working on 64-bit patterns and the member tables in
 * EnumDetails. Registration adds members and marks, then Finish sorts them into the tables that
 * exact lookup, flag formatting and the ordered listings read, so those need Finish to have run.
 * The Enum functions resolve a TypeInfo to its details and throw ArgumentException for a type that
 * has none. Bits are brought to one sign- or zero-extended form before lookup, so plain 64-bit
 * equality decides whether a value has a name.
 */
#include "runtime/Enum.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "runtime/TypeRegistry.h"

namespace System {

namespace {

const EnumDetails& DetailsOf(const TypeInfo& enumType) {
    const EnumDetails* details = enumType.EnumMembers();
    if (details == nullptr) throw ArgumentException("Type provided must be an Enum.", "enumType");
    return *details;
}

const TypeInfo& EnumTypeOf(const Object& boxed) {
    if (boxed.IsNull()) throw ArgumentNullException("value");
    return *boxed.GetType();
}

// Expects normalized bits: a signed -3 must arrive sign-extended to print as -3. The longest
// 64-bit decimal takes 20 characters, sign included, so the buffer cannot run out. to_chars writes
// no terminator, hence the end comes from written.ptr.
std::string NumberText(const EnumDetails& details, std::uint64_t bits) {
    char buffer[24];
    std::to_chars_result written =
        details.IsSigned() ? std::to_chars(buffer, buffer + sizeof(buffer), static_cast<std::int64_t>(bits))
                           : std::to_chars(buffer, buffer + sizeof(buffer), bits);
    return std::string(buffer, written.ptr);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

enum class ParseStatus { Parsed, Empty, NotFound, Overflow };

// A decimal integer with optional sign, checked against the underlying type's range. NotFound means the
// text is not a number at all (the caller then tries names).
ParseStatus ParseNumber(const EnumDetails& details, std::string_view text, std::uint64_t& bits) {
    size_t position = 0;
    bool negative = false;
    // Reading text[0] requires non-empty text; ParseBits returns Empty before calling here
    // otherwise.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        position = 1;
    }
    if (position == text.size()) return ParseStatus::NotFound;
    std::uint64_t magnitude = 0;
    bool overflow = false;
    for (; position < text.size(); ++position) {
        char c = text[position];
        if (c < '0' || c > '9') return ParseStatus::NotFound;
        auto digit = static_cast<std::uint64_t>(c - '0');
        // The test runs before the multiplication because unsigned arithmetic would wrap silently.
        // After an overflow the scan goes on, so a later non-digit still yields NotFound and the
        // text gets its chance as a name.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            overflow = true;
        } else {
            magnitude = magnitude * 10 + digit;
        }
    }
    if (overflow) return ParseStatus::Overflow;
    const int width = details.Size() * 8;
    if (details.IsSigned()) {
        const std::uint64_t limit = std::uint64_t{1} << (width - 1);  // |min|; max is limit - 1
        // For an 8-bit signed type limit is 128, so -128 passes while 128 and -129 overflow.
        if (negative ? magnitude > limit : magnitude >= limit) return ParseStatus::Overflow;
        // Two's complement negation gives the sign-extended form directly: magnitude 3 becomes
        // 0xFFFFFFFFFFFFFFFD, the same bits a member of -3 holds.
        bits = negative ? ~magnitude + 1 : magnitude;
    } else {
        // Shifting a 64-bit value by 64 is undefined, so the full width has its own case.
        const std::uint64_t max =
            width == 64 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t{1} << width) - 1;
        if ((negative && magnitude != 0) || magnitude > max) return ParseStatus::Overflow;
        bits = magnitude;
    }
    return ParseStatus::Parsed;
}

ParseStatus ParseBits(const EnumDetails& details, std::string_view text, bool ignoreCase,
                      std::uint64_t& bits) {
    std::string_view value = Trim(text);
    if (value.empty()) return ParseStatus::Empty;
    char first = value.front();
    if ((first >= '0' && first <= '9') || first == '+' || first == '-') {
        ParseStatus number = ParseNumber(details, value, bits);
        // Text that starts like a number but is not one, such as 1a, falls through to the name
        // lookup; bits is still unwritten then.
        if (number != ParseStatus::NotFound) return number;
    }
    std::uint64_t combined = 0;
    while (true) {
        size_t comma = value.find(',');
        // Without a comma, find gives npos and substr takes the whole rest.
        std::string_view name = Trim(value.substr(0, comma));
        const EnumMember* match = nullptr;
        for (const EnumMember& member : details.Members()) {
            bool equal =
                ignoreCase ? Internal::AsciiEqualsIgnoreCase(member.name, name) : member.name == name;
            if (equal) {
                match = &member;
                break;
            }
        }
        if (match == nullptr) return ParseStatus::NotFound;
        combined |= match->bits;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    bits = details.Normalize(combined);
    return ParseStatus::Parsed;
}

const char* OverflowTypeText(const EnumDetails& details) {
    switch (details.Size()) {
        case 1:
            return details.IsSigned() ? "a signed byte" : "an unsigned byte";
        case 2:
            return details.IsSigned() ? "an Int16" : "a UInt16";
        case 4:
            return details.IsSigned() ? "an Int32" : "a UInt32";
        default:
            return details.IsSigned() ? "an Int64" : "a UInt64";
    }
}

}  // namespace

// ---- EnumDetails ----

std::uint64_t EnumDetails::Normalize(std::uint64_t bits) const {
    if (_size >= 8) return bits;
    const int width = _size * 8;
    const std::uint64_t mask = (std::uint64_t{1} << width) - 1;
    bits &= mask;
    // A set top bit means negative: 0xFD in a signed byte becomes 0xFFFFFFFFFFFFFFFD, while in an
    // unsigned byte it stays 0xFD.
    if (_isSigned && (bits >> (width - 1)) != 0) bits |= ~mask;
    return bits;
}

// Returns an index, not a pointer, because a later push_back may move the members. For the same
// reason, adding a member after Finish requires another Finish before any lookup.
size_t EnumDetails::AddMember(std::string name, std::uint64_t bits) {
    _members.push_back({std::move(name), Normalize(bits)});
    return _members.size() - 1;
}

void EnumDetails::MarkPreferred(size_t index) { _preferred.push_back(index); }

void EnumDetails::Finish() {
    _sorted.clear();
    for (const EnumMember& member : _members) _sorted.push_back(&member);
    // Stability keeps declaration order among equal bits, and the loop below relies on it to take
    // the first declared member for each value.
    std::stable_sort(_sorted.begin(), _sorted.end(),
                     [](const EnumMember* a, const EnumMember* b) { return a->bits < b->bits; });
    _values.clear();
    for (const EnumMember* member : _sorted) {
        if (_values.empty() || _values.back().bits != member->bits) _values.push_back({member->bits, member});
    }
    // The last mark for a value wins; unmarked values keep their first declared member.
    for (size_t index : _preferred) {
        const EnumMember* member = &_members[index];
        // The search cannot miss, since each member's bits got an entry above; that is why found
        // is used without an end check.
        auto found =
            std::lower_bound(_values.begin(), _values.end(), member->bits,
                             [](const Value& value, std::uint64_t bits) { return value.bits < bits; });
        found->member = member;
    }
}

const EnumMember* EnumDetails::MemberFor(std::uint64_t bits) const {
    auto found = std::lower_bound(_values.begin(), _values.end(), bits,
                                  [](const Value& value, std::uint64_t key) { return value.bits < key; });
    return found != _values.end() && found->bits == bits ? found->member : nullptr;
}

// ---- Enum ----

std::string Enum::ToString(const TypeInfo& enumType, std::uint64_t bits) {
    const EnumDetails& details = DetailsOf(enumType);
    bits = details.Normalize(bits);
    if (const EnumMember* exact = details.MemberFor(bits)) return exact->name;
    // Zero stops here because a cover of no bits would print as empty text.
    if (!details.IsFlags() || bits == 0) return NumberText(details, bits);
    // Greedy cover from the largest value down, as the platform formats flags.
    std::span<const EnumDetails::Value> values = details.Values();
    std::vector<const EnumMember*> chosen;
    std::uint64_t remaining = bits;
    // Takes each value whose bits are all still uncovered. With values 1, 2, 4 and 254, input 255
    // takes 254, leaves 1, skips 4 and 2, then takes 1.
    for (size_t i = values.size(); i-- > 0;) {
        std::uint64_t value = values[i].bits;
        // Zero sorts first, so nothing is left after it; it would also match every remainder.
        if (value == 0) break;
        if ((remaining & value) == value) {
            chosen.push_back(values[i].member);
            remaining &= ~value;
        }
    }
    // Bits left over void the whole cover, and the full number is printed instead of a partial
    // list.
    if (remaining != 0) return NumberText(details, bits);
    std::string text;
    for (size_t i = chosen.size(); i-- > 0;) {
        if (!text.empty()) text += ", ";
        text += chosen[i]->name;
    }
    return text;
}

std::string Enum::ToString(const Object& boxedEnum) {
    const TypeInfo& type = EnumTypeOf(boxedEnum);
    return ToString(type, DetailsOf(type).BitsOf(boxedEnum.Data()));
}

Object Enum::Parse(const TypeInfo& enumType, std::string_view text, bool ignoreCase) {
    const EnumDetails& details = DetailsOf(enumType);
    std::uint64_t bits = 0;
    switch (ParseBits(details, text, ignoreCase, bits)) {
        case ParseStatus::Parsed:
            return details.Box(bits);
        case ParseStatus::Empty:
            throw ArgumentException("Must specify valid information for parsing in the string.", "value");
        case ParseStatus::Overflow:
            throw OverflowException(std::string("Value was either too large or too small for ") +
                                    OverflowTypeText(details) + ".");
        case ParseStatus::NotFound:
            break;
    }
    // Quotes the text as passed in, untrimmed.
    throw ArgumentException("Requested value '" + std::string(text) + "' was not found.");
}

// Bad text gives false and leaves result alone, but a TypeInfo that is not an enum still throws.
bool Enum::TryParse(const TypeInfo& enumType, std::string_view text, bool ignoreCase, Object& result) {
    const EnumDetails& details = DetailsOf(enumType);
    std::uint64_t bits = 0;
    if (ParseBits(details, text, ignoreCase, bits) != ParseStatus::Parsed) return false;
    result = details.Box(bits);
    return true;
}

// The views point into the registered member names and stay valid as long as those do. Names
// sharing a value are all listed.
std::vector<std::string_view> Enum::GetNames(const TypeInfo& enumType) {
    std::vector<std::string_view> names;
    for (const EnumMember* member : DetailsOf(enumType).SortedMembers()) names.emplace_back(member->name);
    return names;
}

std::vector<Object> Enum::GetValues(const TypeInfo& enumType) {
    const EnumDetails& details = DetailsOf(enumType);
    std::vector<Object> values;
    for (const EnumMember* member : details.SortedMembers()) values.push_back(details.Box(member->bits));
    return values;
}

std::string_view Enum::GetName(const TypeInfo& enumType, std::uint64_t bits) {
    const EnumDetails& details = DetailsOf(enumType);
    const EnumMember* member = details.MemberFor(details.Normalize(bits));
    return member == nullptr ? std::string_view() : std::string_view(member->name);
}

// Asks for an exact member, so a flags combination without its own name is not defined, even if
// ToString can spell it out.
bool Enum::IsDefined(const TypeInfo& enumType, std::uint64_t bits) {
    const EnumDetails& details = DetailsOf(enumType);
    return details.MemberFor(details.Normalize(bits)) != nullptr;
}

bool Enum::IsDefined(const TypeInfo& enumType, std::string_view name) {
    for (const EnumMember& member : DetailsOf(enumType).Members()) {
        if (member.name == name) return true;
    }
    return false;
}

// No range check: Box normalizes, so 256 for an unsigned byte enum becomes 0.
Object Enum::ToObject(const TypeInfo& enumType, std::int64_t value) {
    return DetailsOf(enumType).Box(static_cast<std::uint64_t>(value));
}

std::int64_t Enum::ToInt64(const Object& boxedEnum) {
    const EnumDetails& details = DetailsOf(EnumTypeOf(boxedEnum));
    return static_cast<std::int64_t>(details.BitsOf(boxedEnum.Data()));
}

}  // namespace System
