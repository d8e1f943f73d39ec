/*
 * Backtracks over a 4x4 board, with one path vector shared by all the recursion levels. Trace
 * checks the sizes first, because Extend indexes 16 cells without looking.
 */
#include "tools/levelgen/PathTracer.h"

#include <algorithm>
#include <cstdlib>

namespace LevelGen {
namespace {

bool Adjacent(int a, int b) { return a != b && std::abs(a / 4 - b / 4) <= 1 && std::abs(a % 4 - b % 4) <= 1; }

// Returns with `path` complete on success and as it was on failure, since each cell tried is
// popped again. The path's length is also the index of the next letter to match.
bool Extend(const std::u32string& board, const std::u32string& word, std::vector<int>& path) {
    if (path.size() == word.size()) return true;
    for (int cell = 0; cell < 16; ++cell) {
        if (board[cell] != word[path.size()]) continue;
        if (std::find(path.begin(), path.end(), cell) != path.end()) continue;
        if (!path.empty() && !Adjacent(path.back(), cell)) continue;
        path.push_back(cell);
        if (Extend(board, word, path)) return true;
        path.pop_back();
    }
    return false;
}

}  // namespace

std::vector<int> PathTracer::Trace(const std::u32string& board, const std::u32string& word) {
    std::vector<int> path;
    if (board.size() != 16 || word.empty() || word.size() > 16) return path;
    if (!Extend(board, word, path)) path.clear();
    return path;
}

}  // namespace LevelGen
