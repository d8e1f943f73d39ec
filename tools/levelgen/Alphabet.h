// A language's board letters. Words are kept as strings of letter indices (one byte per letter), where
// an index is the letter's rank by code point, so byte order of those strings is code-point order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace LevelGen {

class Alphabet {
public:
    static constexpr int kMaxLetters = 64;

    Alphabet() = default;
    // Letters as written in the config (the display order). Throws std::invalid_argument for an empty
    // or oversized alphabet, a repeated letter, or a code point outside the BMP.
    explicit Alphabet(std::u32string_view letters);

    int Size() const { return static_cast<int>(sorted_.size()); }
    // The letter's index, or -1 when it is not a board letter.
    int IndexOf(char32_t codePoint) const;
    char32_t Letter(int index) const { return sorted_[index]; }
    // The config's order, for the manifest.
    const std::u32string& DisplayOrder() const { return display_; }

    std::string ToUtf8(std::string_view indices) const;
    std::u32string ToCodePoints(std::string_view indices) const;

private:
    std::u32string display_;
    std::u32string sorted_;
    std::vector<std::int8_t> indexOf_;  // over the BMP
};

}  // namespace LevelGen
