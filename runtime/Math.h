// The platform's Math functions the system relies on; for now rounding, which breaks ties to even unless
// asked otherwise. Floats widen to double, as they do on the platform, which has no float overload.
#pragma once

namespace System {

enum class MidpointRounding {
    ToEven = 0,
    AwayFromZero = 1,
    ToZero = 2,
    ToNegativeInfinity = 3,
    ToPositiveInfinity = 4
};

class Math {
public:
    // To the nearest integer, ties to even (2.5 is 2, 3.5 is 4); keeps the sign of a zero result (-0.4 is
    // -0). NaN and infinities come back unchanged.
    static double Round(double value);
    static double Round(double value, MidpointRounding mode);
    // To `digits` decimals (0 to 15), computed as the platform does: scaled by 10^digits, rounded, scaled
    // back. The scaled product is itself rounded, so 2.675 (really 2.67499999...) gives 2.68 while 1.005
    // away from zero gives 1.0. Magnitudes of 1E16 and above are returned unchanged. Throws
    // ArgumentOutOfRangeException for other digits, ArgumentException for an unknown mode.
    static double Round(double value, int digits);
    static double Round(double value, int digits, MidpointRounding mode);
};

}  // namespace System
