// One parsed JSON value of the SDK's lenient codec: none, boolean, integer, real, text, array or object.
// Copies share an array's or object's container; the typed getters never fail and convert as callers expect.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/Dictionary.h"
#include "sdk/data/JsonItemAllocator.h"

namespace Zorv::Ostrel::Tools {

class JsonObject {
public:
    enum class ValueKind : std::uint8_t { None, Boolean, Integer, Real, Text, Array, Object };

    // Elements of an array the parser read live in the document's arena (JsonItemAllocator.h).
    using Array = std::vector<JsonObject, JsonItemAllocator<JsonObject>>;
    using Map = System::Dictionary<std::string, JsonObject>;
    using ArrayHandle = std::shared_ptr<Array>;
    using MapHandle = std::shared_ptr<Map>;
    using Variant =
        std::variant<std::monostate, bool, std::int64_t, double, std::string, ArrayHandle, MapHandle>;

    JsonObject() noexcept = default;
    // Defined out of line: inline, g++ 12 warns falsely about the variant's moves at every call site.
    explicit JsonObject(bool value) noexcept;
    explicit JsonObject(std::int64_t value) noexcept;
    // Without it a plain int literal would be ambiguous between bool, int64 and double.
    explicit JsonObject(std::int32_t value) noexcept;
    explicit JsonObject(double value) noexcept;
    explicit JsonObject(std::string value) noexcept;
    explicit JsonObject(std::string_view value);
    // Keeps a literal from converting to bool.
    explicit JsonObject(const char* value);
    // A null handle gives a value of kind none.
    explicit JsonObject(ArrayHandle value) noexcept;
    explicit JsonObject(MapHandle value) noexcept;
    explicit JsonObject(Array value);
    explicit JsonObject(Map value);

    ValueKind Kind() const noexcept { return static_cast<ValueKind>(_value.index()); }
    bool IsNone() const noexcept { return _value.index() == 0; }
    // The raw held value.
    const Variant& Value() const noexcept { return _value; }

    // Integers equal to 1, reals exactly 1.0 and the texts "true", "on" and "1" (case-sensitive) are true.
    bool BoolValue() const noexcept;
    // Integers keep their low 32 bits; reals and text (read as a double) truncate toward zero, saturating,
    // with NaN and unreadable text giving 0.
    std::int32_t IntValue() const noexcept;
    std::int64_t LongValue() const noexcept;
    float FloatValue() const noexcept;
    double DoubleValue() const noexcept;
    // nullopt for none; "True"/"False", invariant number text, the text itself, or compact JSON text for
    // arrays and objects.
    std::optional<std::string> StringValue() const;
    // The tree's own container for the matching kind; any other kind gives a new empty one on every call.
    ArrayHandle ArrayValue() const;
    MapHandle DictValue() const;

    // StringValue, with "" for none.
    std::string ToString() const;

private:
    Variant _value;
};

}  // namespace Zorv::Ostrel::Tools
