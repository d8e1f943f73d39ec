// Random lower-case hexadecimal texts: from the engine's shared generator, or repeatable from a seed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zorv::Ostrel::Tools {

class OstrelRandom {
public:
    OstrelRandom() = delete;

    static constexpr std::string_view HASH_GLYPHS = "abcdef0123456789";

    // `length` glyphs drawn by the engine's shared generator; a length of 0 or less gives "".
    static std::string GetHash(int length);
    // The same from a generator of its own seeded with `seed`: equal seeds give equal texts on every
    // platform and standard library.
    static std::string GetHash(int length, std::int32_t seed);
};

}  // namespace Zorv::Ostrel::Tools
