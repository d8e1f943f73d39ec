// A language's board words: every line of its word list through WordFilter, folded duplicates merged,
// sorted by code point (byte order of the letter-index strings), with the filter's counts and the
// letter frequencies the boards are drawn by.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tools/levelgen/LanguageConfig.h"
#include "tools/levelgen/WordFilter.h"

namespace LevelGen {

struct WordList {
    std::vector<std::string> words;  // letter indices, sorted, unique
    FilterCounts counts;
    std::vector<std::uint64_t> frequencies;  // per letter index: occurrences over `words`

    static WordList Build(std::string_view fileBytes, const LanguageConfig& config,
                          const std::unordered_set<std::string>* names = nullptr);
    // From words already in board letters (tests, fixtures); throws std::invalid_argument for a letter
    // outside the alphabet.
    static WordList FromUpperCase(const std::vector<std::u32string>& words, const Alphabet& alphabet);
};

}  // namespace LevelGen
