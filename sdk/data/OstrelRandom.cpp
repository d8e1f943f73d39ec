#include "sdk/data/OstrelRandom.h"

#include <random>

#include "engine/Random.h"

namespace Zorv::Ostrel::Tools {

std::string OstrelRandom::GetHash(int length) {
    std::string hash;
    if (length <= 0) return hash;
    hash.reserve(static_cast<std::size_t>(length));
    const auto glyphCount = static_cast<std::int32_t>(HASH_GLYPHS.size());
    for (int i = 0; i < length; ++i) hash.push_back(HASH_GLYPHS[Engine::Random::Range(0, glyphCount)]);
    return hash;
}

std::string OstrelRandom::GetHash(int length, std::int32_t seed) {
    std::string hash;
    if (length <= 0) return hash;
    hash.reserve(static_cast<std::size_t>(length));
    // mt19937's outputs are fixed by the standard (distributions are not), and 16 glyphs take the low
    // four bits exactly, so the text is the same everywhere.
    std::mt19937 generator(static_cast<std::uint32_t>(seed));
    for (int i = 0; i < length; ++i) hash.push_back(HASH_GLYPHS[generator() & 15u]);
    return hash;
}

}  // namespace Zorv::Ostrel::Tools
