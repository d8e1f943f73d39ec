// What names a line's pixels in the shared line cache: its glyphs, their places, sizes, styles and markup
// colours as code units, with their hash taken once when the signature is made, so the caches and a
// text comparing its lines with the ones it drew before never hash or walk the code units again.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Engine {

struct LineSignature {
    std::u32string units;
    std::size_t hash = 0;

    LineSignature() = default;
    explicit LineSignature(std::u32string text)
        : units(std::move(text)), hash(std::hash<std::u32string>()(units)) {}

    friend bool operator==(const LineSignature& a, const LineSignature& b) {
        return a.hash == b.hash && a.units == b.units;
    }
};

}  // namespace Engine
