/*
 * Fills a level set by drawing random boards, solving each against the trie and keeping those with
 * enough words, then turns the set into JSON text. One seeded random stream feeds the whole draw
 * loop, so a seed fixes which boards come out and in what order. Words stay indices into the word
 * list until the text is written, so both steps need the same list.
 */
#include "tools/levelgen/LevelGenerator.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <stdexcept>

#include "tools/levelgen/LetterSampler.h"

namespace LevelGen {

LevelSet LevelGenerator::Generate(const WordList& list, const Trie& trie, std::uint64_t seed, int levels,
                                  int minWords) {
    LevelSet set;
    // Returning here keeps a negative count away from the unsigned cast below, where it would
    // become a huge draw limit.
    if (levels <= 0) return set;
    LetterSampler sampler(list.frequencies);
    BoardSolver solver(trie);
    std::mt19937_64 random(seed);
    std::set<Board> seen;
    const std::uint64_t maxDraws = kDrawsPerLevel * static_cast<std::uint64_t>(levels);
    while (static_cast<int>(set.levels.size()) < levels) {
        if (set.boardsDrawn == maxDraws) {
            throw std::runtime_error("only " + std::to_string(set.levels.size()) + " boards with " +
                                     std::to_string(minWords) + " words in " + std::to_string(maxDraws) +
                                     " draws");
        }
        ++set.boardsDrawn;
        Board board{};
        for (auto& cell : board) cell = static_cast<std::uint8_t>(sampler.Draw(random));
        // Holds kept boards only; a rejected board that comes up again is solved again and fails
        // the same way.
        if (seen.count(board)) continue;
        const std::vector<std::uint32_t>& words = solver.Solve(board);
        if (static_cast<int>(words.size()) < minWords) continue;
        seen.insert(board);
        set.levels.push_back({board, words});
    }
    return set;
}

std::string LevelGenerator::LevelFileText(const LevelSet& set, const WordList& list,
                                          const Alphabet& alphabet) {
    std::string text = "[";
    for (std::size_t i = 0; i < set.levels.size(); ++i) {
        const Level& level = set.levels[i];
        std::vector<const std::string*> words;
        words.reserve(level.words.size());
        for (std::uint32_t index : level.words) words.push_back(&list.words.at(index));
        // Example: ABCD, ABC, EFG, ABFE becomes EFG, ABC, ABFE, ABCD. Sorting pointers avoids
        // copying the words.
        std::sort(words.begin(), words.end(), [](const std::string* a, const std::string* b) {
            if (a->size() != b->size()) return a->size() < b->size();
            return *b < *a;
        });
        nlohmann::ordered_json record;
        record["gameID"] = std::to_string(i + 1);
        record["board"] = alphabet.ToUtf8(std::string(level.board.begin(), level.board.end()));
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const std::string* word : words) array.push_back(alphabet.ToUtf8(*word));
        record["words"] = std::move(array);
        // A double, so it is dumped as 120.0; LevelVerifier refuses an integer 120.
        record["timeRemaining"] = 120.0;
        text += i == 0 ? "\n" : ",\n";
        text += record.dump();
    }
    text += "\n]\n";
    return text;
}

}  // namespace LevelGen
