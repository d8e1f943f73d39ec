/*
 * Builds a JSON value from the supported C++ types and converts it on demand to whatever type a
 * caller asks for. Each scalar getter switches on Kind, which is the variant's index, so the
 * std::get in a case always matches the held alternative and cannot throw. Number getters read
 * text through one double conversion before narrowing it. Arrays and objects sit behind shared
 * handles that are passed on rather than copied, and their text form comes from the serializer.
 */
#include "sdk/data/JsonObject.h"

#include <cmath>
#include <limits>

#include "runtime/Exception.h"
#include "runtime/Number.h"
#include "sdk/data/OstrelJsonSerializer.h"

namespace Zorv::Ostrel::Tools {

namespace {

// Saturating truncation toward zero; NaN gives 0.
template <class Integer>
Integer TruncateReal(double value) noexcept {
    // NaN compares false with both limits below, so without this test it would reach the cast,
    // which is undefined for NaN.
    if (std::isnan(value)) return 0;
    // Both limits are powers of two, so they convert to double exactly.
    constexpr double upper = -static_cast<double>(std::numeric_limits<Integer>::min());
    constexpr double lower = static_cast<double>(std::numeric_limits<Integer>::min());
    // The upper limit is one past the largest integer, hence >=. For int32 it is 2147483648.0:
    // that value saturates, while 2147483647.9 passes and truncates to 2147483647. Casting an
    // out-of-range double would be undefined.
    if (value >= upper) return std::numeric_limits<Integer>::max();
    if (value <= lower) return std::numeric_limits<Integer>::min();
    return static_cast<Integer>(value);
}

// The permissive invariant number reading the getters apply to text; 0 when it does not read.
double TextAsDouble(const std::string& text) noexcept {
    double result = 0.0;
    if (!System::Number::TryParse(text, result, System::NumberStyles::Any)) return 0.0;
    return result;
}

}  // namespace

JsonObject::JsonObject(bool value) noexcept : _value(value) {}
JsonObject::JsonObject(std::int64_t value) noexcept : _value(value) {}
JsonObject::JsonObject(std::int32_t value) noexcept : _value(std::int64_t{value}) {}
JsonObject::JsonObject(double value) noexcept : _value(value) {}
JsonObject::JsonObject(std::string value) noexcept : _value(std::move(value)) {}
// The text is built in place, not built and then moved in.
JsonObject::JsonObject(std::string_view value) : _value(std::in_place_type<std::string>, value) {}
JsonObject::JsonObject(const char* value) : _value(std::in_place_type<std::string>, value) {}

// A null handle leaves the variant at its monostate, so no value built here claims to be an array
// while holding a null pointer.
JsonObject::JsonObject(ArrayHandle value) noexcept {
    if (value) _value = std::move(value);
}

JsonObject::JsonObject(MapHandle value) noexcept {
    if (value) _value = std::move(value);
}

// Moving the vector keeps its element storage and its allocator, so an array taken out of a parsed
// document goes on holding that document's arena.
JsonObject::JsonObject(Array value) : _value(std::make_shared<Array>(std::move(value))) {}

JsonObject::JsonObject(Map value) : _value(std::make_shared<Map>(std::move(value))) {}

bool JsonObject::BoolValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value);
        case ValueKind::Integer:
            return std::get<std::int64_t>(_value) == 1;
        case ValueKind::Real:
            return std::get<double>(_value) == 1.0;
        case ValueKind::Text: {
            const std::string& text = std::get<std::string>(_value);
            // Text is compared as it stands, not read as a number, so "1.0" is false although the
            // real 1.0 is true. "True", the form StringValue gives for a true boolean, is false
            // here as well.
            return text == "true" || text == "on" || text == "1";
        }
        default:
            return false;
    }
}

std::int32_t JsonObject::IntValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value) ? 1 : 0;
        case ValueKind::Integer:
            // This wraps where the real and text cases saturate: the integer 4294967297 (2^32 + 1)
            // gives 1, but the same number held as a real gives 2147483647.
            return static_cast<std::int32_t>(std::get<std::int64_t>(_value));
        case ValueKind::Real:
            return TruncateReal<std::int32_t>(std::get<double>(_value));
        case ValueKind::Text:
            return TruncateReal<std::int32_t>(TextAsDouble(std::get<std::string>(_value)));
        default:
            return 0;
    }
}

std::int64_t JsonObject::LongValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value) ? 1 : 0;
        case ValueKind::Integer:
            return std::get<std::int64_t>(_value);
        case ValueKind::Real:
            return TruncateReal<std::int64_t>(std::get<double>(_value));
        case ValueKind::Text:
            // Going through a double loses exactness above 2^53: the text "9007199254740993" gives
            // 9007199254740992, while the same number held as an integer comes back exact.
            return TruncateReal<std::int64_t>(TextAsDouble(std::get<std::string>(_value)));
        default:
            return 0;
    }
}

float JsonObject::FloatValue() const noexcept { return static_cast<float>(DoubleValue()); }

double JsonObject::DoubleValue() const noexcept {
    switch (Kind()) {
        case ValueKind::Boolean:
            return std::get<bool>(_value) ? 1.0 : 0.0;
        case ValueKind::Integer:
            return static_cast<double>(std::get<std::int64_t>(_value));
        case ValueKind::Real:
            return std::get<double>(_value);
        case ValueKind::Text:
            return TextAsDouble(std::get<std::string>(_value));
        default:
            return 0.0;
    }
}

std::optional<std::string> JsonObject::StringValue() const {
    switch (Kind()) {
        case ValueKind::None:
            return std::nullopt;
        case ValueKind::Boolean:
            return std::string(std::get<bool>(_value) ? "True" : "False");
        case ValueKind::Integer:
            return System::Number::ToString(std::get<std::int64_t>(_value));
        case ValueKind::Real:
            return System::Number::ToString(std::get<double>(_value));
        case ValueKind::Text:
            return std::get<std::string>(_value);
        default:
            // Arrays and objects are written out again on every call, and the serializer can
            // throw, for instance on a tree that contains itself, so this getter is not noexcept.
            return OstrelJson::Serializer::Execute(*this);
    }
}

// For an array the handle is the tree's own, so edits through it show in every copy of this value,
// even though the method is const. For another kind the new container is not attached to this
// value, and whatever is put into it is lost with the handle.
JsonObject::ArrayHandle JsonObject::ArrayValue() const {
    if (const auto* items = std::get_if<ArrayHandle>(&_value)) return *items;
    return std::make_shared<Array>();
}

JsonObject::MapHandle JsonObject::DictValue() const {
    if (const auto* members = std::get_if<MapHandle>(&_value)) return *members;
    return std::make_shared<Map>();
}

// None and an empty text look the same here; use StringValue to tell them apart.
std::string JsonObject::ToString() const { return StringValue().value_or(std::string()); }

}  // namespace Zorv::Ostrel::Tools
