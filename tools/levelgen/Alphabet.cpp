/*
 * Ranks a language's letters by code point and converts between code points, those ranks and
 * UTF-8. The constructor checks the letters and fills both the sorted list and its reverse table,
 * which the other methods only read.
 */
#include "tools/levelgen/Alphabet.h"

#include <algorithm>
#include <stdexcept>

#include "tools/levelgen/Utf8.h"

namespace LevelGen {

Alphabet::Alphabet(std::u32string_view letters) : display_(letters), sorted_(letters) {
    if (letters.empty() || letters.size() > kMaxLetters) {
        throw std::invalid_argument("an alphabet has 1 to 64 letters");
    }
    std::sort(sorted_.begin(), sorted_.end());
    if (std::adjacent_find(sorted_.begin(), sorted_.end()) != sorted_.end()) {
        throw std::invalid_argument("the alphabet repeats a letter");
    }
    // After sorting, the last letter is the largest, so one test covers them all. It must come
    // before the table is filled, which has 0x10000 entries.
    if (sorted_.back() > 0xFFFF) throw std::invalid_argument("alphabet letters must be in the BMP");
    indexOf_.assign(0x10000, -1);
    for (std::size_t i = 0; i < sorted_.size(); ++i) indexOf_[sorted_[i]] = static_cast<std::int8_t>(i);
}

int Alphabet::IndexOf(char32_t codePoint) const {
    // The table is empty in a default-constructed alphabet, which therefore has no letters.
    if (codePoint > 0xFFFF || indexOf_.empty()) return -1;
    return indexOf_[codePoint];
}

std::string Alphabet::ToUtf8(std::string_view indices) const {
    std::string out;
    for (char index : indices) Utf8::Append(out, sorted_[static_cast<unsigned char>(index)]);
    return out;
}

std::u32string Alphabet::ToCodePoints(std::string_view indices) const {
    std::u32string out;
    out.reserve(indices.size());
    for (char index : indices) out.push_back(sorted_[static_cast<unsigned char>(index)]);
    return out;
}

}  // namespace LevelGen
