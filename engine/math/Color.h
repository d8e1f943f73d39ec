// A colour with float channels, normally in [0, 1]; written to text as "RRGGBBAA" and read from HTML
// colour text (hex digits or a colour name).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/TypeRegistration.h"

namespace Engine {

struct Color {
    RT_STRUCT(Color);

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // Each channel times 255, rounded half to even and clamped to [0, 255] (NaN gives 00); upper case.
    std::string ToHexRGBA() const;
    // "RGB", "RGBA", "RRGGBB" or "RRGGBBAA" hex digits, with or without a leading '#', or a colour
    // name ignoring case (CSS values, opaque). Nullopt for anything else.
    static std::optional<Color> ParseHtml(std::string_view text);

    static Color Lerp(Color from, Color to, float t);  // `t` is clamped to [0, 1]

    constexpr Color& operator+=(Color o) {
        r += o.r;
        g += o.g;
        b += o.b;
        a += o.a;
        return *this;
    }
    constexpr Color& operator-=(Color o) {
        r -= o.r;
        g -= o.g;
        b -= o.b;
        a -= o.a;
        return *this;
    }
    constexpr Color& operator*=(Color o) {
        r *= o.r;
        g *= o.g;
        b *= o.b;
        a *= o.a;
        return *this;
    }
    constexpr Color& operator*=(float s) {
        r *= s;
        g *= s;
        b *= s;
        a *= s;
        return *this;
    }
    constexpr Color& operator/=(float s) {
        r /= s;
        g /= s;
        b /= s;
        a /= s;
        return *this;
    }

    friend constexpr Color operator+(Color x, Color y) { return x += y; }
    friend constexpr Color operator-(Color x, Color y) { return x -= y; }
    friend constexpr Color operator*(Color x, Color y) { return x *= y; }
    friend constexpr Color operator*(Color x, float s) { return x *= s; }
    friend constexpr Color operator*(float s, Color x) { return x *= s; }
    friend constexpr Color operator/(Color x, float s) { return x /= s; }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace Engine
