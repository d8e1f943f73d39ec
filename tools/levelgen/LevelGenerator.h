// Draws a language's boards and keeps those with enough words until the list is full, then writes the
// level file: a JSON array of {"gameID", "board", "words", "timeRemaining": 120.0}, one record a line,
// the same bytes for the same words and seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/levelgen/Alphabet.h"
#include "tools/levelgen/BoardSolver.h"
#include "tools/levelgen/Trie.h"
#include "tools/levelgen/WordList.h"

namespace LevelGen {

struct Level {
    Board board{};
    std::vector<std::uint32_t> words;  // indices into the WordList, sorted
};

struct LevelSet {
    std::vector<Level> levels;
    std::uint64_t boardsDrawn = 0;
};

class LevelGenerator {
public:
    static constexpr int kLevels = 200;
    static constexpr int kMinWords = 40;
    static constexpr std::uint64_t kDrawsPerLevel = 5000;

    // Boards of 16 letters drawn by `list.frequencies` from std::mt19937_64(seed); a board is kept
    // when it is new and traces at least `minWords` words. Throws std::runtime_error when `levels`
    // boards are not found within kDrawsPerLevel draws per level, or the list has no letters.
    static LevelSet Generate(const WordList& list, const Trie& trie, std::uint64_t seed, int levels = kLevels,
                             int minWords = kMinWords);

    // The level file's bytes. Within a level, words go by length, shortest first, and within a length
    // in descending code-point order: the game's sort (stable by length, then reversed) then shows
    // the longest first and each length alphabetically.
    static std::string LevelFileText(const LevelSet& set, const WordList& list, const Alphabet& alphabet);
};

}  // namespace LevelGen
