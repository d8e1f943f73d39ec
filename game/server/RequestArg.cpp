/*
 * Turns the held alternative into query text by testing for string, then integer, and taking
 * double last.
 */
#include "game/server/RequestArg.h"

#include "runtime/Number.h"

std::string RequestArg::ToInvariantString() const {
    if (const auto* text = std::get_if<std::string>(&_value)) return *text;
    if (const auto* number = std::get_if<std::int32_t>(&_value)) return std::to_string(*number);
    return System::Number::ToString(std::get<double>(_value));
}
