// The word rules of a round: whether a word belongs to the current round, and the Classic score of a
// word, (L-3) x (L-2) + 1 for L letters (3 letters 1 ... 10 letters 57).
#pragma once

#include <cstdint>
#include <string_view>

class WordEvaluator {
public:
    WordEvaluator() = delete;

    // True when the current round's words hold exactly this text (case-sensitive); false with no round.
    static bool IsValidWord(std::string_view word);
    // The Classic score of a word of `length` letters; 0 outside 3..10 letters, which no round counts.
    static std::int32_t GetWordScore(std::int64_t length);
    // The same for a word, its letters counted as code points.
    static std::int32_t GetWordScore(std::string_view word);
};
