/*
 * Rounds doubles to an integer or to a number of decimals under a chosen tie or direction rule.
 * The overloads that take digits or a mode end in the last one, which validates both, scales by a
 * power of ten, lets RoundByMode pick the rule and scales back. The one-argument overload goes
 * straight to RoundHalfToEven.
 */
#include "runtime/Math.h"

#include <cmath>
#include <string>

#include "runtime/Exception.h"

namespace System {
namespace {

constexpr int MaxRoundingDigits = 15;
// Doubles this large are at least 2 apart, so they have no decimals to round.
constexpr double RoundLimit = 1e16;
constexpr double PowersOf10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Exact for every double and independent of the floating-point environment's rounding mode.
double RoundHalfToEven(double value) {
    const double magnitude = std::fabs(value);
    // The negated comparison is also true for NaN, which a plain >= test would let through.
    if (!(magnitude < 4503599627370496.0)) return value;  // 2^52: already integral, or NaN or infinite
    double whole = std::floor(magnitude);
    const double fraction = magnitude - whole;
    // A tie moves up only from an odd whole: 2.5 stays at 2, 3.5 goes to 4.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return std::copysign(whole, value);
}

double RoundByMode(double value, MidpointRounding mode) {
    switch (mode) {
        case MidpointRounding::ToEven:
            return RoundHalfToEven(value);
        case MidpointRounding::AwayFromZero: {
            double whole = 0;
            // modf cuts toward zero and both parts keep the sign: -2.5 splits into -2 and -0.5,
            // then steps to -3.
            const double fraction = std::modf(value, &whole);
            if (std::fabs(fraction) >= 0.5) whole += fraction > 0 ? 1.0 : -1.0;
            return whole;
        }
        case MidpointRounding::ToZero:
            return std::trunc(value);
        case MidpointRounding::ToNegativeInfinity:
            return std::floor(value);
        case MidpointRounding::ToPositiveInfinity:
            return std::ceil(value);
    }
    return value;
}

// An enum variable can hold a number that names no enumerator, so the range is checked on the raw
// value.
void ValidateMode(MidpointRounding mode) {
    const int raw = static_cast<int>(mode);
    if (raw < 0 || raw > 4) {
        throw ArgumentException("The value '" + std::to_string(raw) +
                                    "' is not valid for this usage of the type MidpointRounding.",
                                "mode");
    }
}

}  // namespace

double Math::Round(double value) { return RoundHalfToEven(value); }

double Math::Round(double value, MidpointRounding mode) { return Round(value, 0, mode); }

double Math::Round(double value, int digits) { return Round(value, digits, MidpointRounding::ToEven); }

double Math::Round(double value, int digits, MidpointRounding mode) {
    // This check also keeps digits within the bounds of PowersOf10.
    if (digits < 0 || digits > MaxRoundingDigits) {
        throw ArgumentOutOfRangeException("digits", "Rounding digits must be between 0 and 15, inclusive.");
    }
    // Runs before the magnitude test, so a bad mode throws even when the value would be returned
    // unchanged.
    ValidateMode(mode);
    if (std::fabs(value) < RoundLimit) {
        const double power10 = PowersOf10[digits];
        // With 1.125 and 2 digits, 112.5 rounds to 112 under ToEven, giving 1.12.
        value = RoundByMode(value * power10, mode) / power10;
    }
    return value;
}

}  // namespace System
