// Finds a path for one word on a board of code points, depth first in board order, as the round screen
// marks a solution: the independent check of the level lists, sharing nothing with the trie solver.
#pragma once

#include <string>
#include <vector>

namespace LevelGen {

class PathTracer {
public:
    // The cells of the first path in board order, or empty when the word cannot be traced (or the
    // board is not 16 letters).
    static std::vector<int> Trace(const std::u32string& board, const std::u32string& word);
};

}  // namespace LevelGen
