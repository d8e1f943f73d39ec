/*
 * Answers word questions for the current round: membership by a linear search of GameConfig's
 * list, the Classic score by formula.
 */
#include "game/round/WordEvaluator.h"

#include <algorithm>

#include "game/round/GameConfig.h"
#include "runtime/Text.h"

bool WordEvaluator::IsValidWord(std::string_view word) {
    const std::vector<std::string>& words = GameConfig::GetWords();
    return std::find(words.begin(), words.end(), word) != words.end();
}

std::int32_t WordEvaluator::GetWordScore(std::int64_t length) {
    if (length < GameConfig::MIN_WORD_LENGTH || length > GameConfig::MAX_WORD_LENGTH) return 0;
    // Five letters give 2 x 3 + 1 = 7; the range check above keeps the narrowing cast lossless.
    return static_cast<std::int32_t>((length - 3) * (length - 2) + 1);
}

std::int32_t WordEvaluator::GetWordScore(std::string_view word) {
    return GetWordScore(static_cast<std::int64_t>(System::Text::Length(word)));
}
