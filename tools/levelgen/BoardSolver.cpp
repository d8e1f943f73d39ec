/*
 * Walks the trie and the board together, using bit masks for the neighbours, the cells already
 * used and the letters that can follow. Solve prepares the letter bits, starts a search at each
 * cell and sorts the word indices found. The result buffer is reused, so the returned reference
 * holds a board's words only until the next Solve.
 */
#include "tools/levelgen/BoardSolver.h"

#include <algorithm>

namespace LevelGen {
namespace {

struct NeighbourTable {
    std::array<std::vector<int>, 16> cells;
    std::array<std::uint32_t, 16> masks{};  // the same cells as bits, for the hot loop

    NeighbourTable() {
        for (int cell = 0; cell < 16; ++cell) {
            int row = cell / 4;
            int column = cell % 4;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    int r = row + dr;
                    int c = column + dc;
                    if ((dr == 0 && dc == 0) || r < 0 || r > 3 || c < 0 || c > 3) continue;
                    cells[cell].push_back(r * 4 + c);
                }
            }
            // Cell 0 has neighbours 1, 4 and 5, giving the mask 0x32.
            for (int neighbour : cells[cell]) masks[cell] |= 1u << neighbour;
        }
    }
};

const NeighbourTable& Table() {
    static const NeighbourTable table;
    return table;
}

}  // namespace

BoardSolver::BoardSolver(const Trie& trie) : trie_(trie), nodes_(trie.Nodes().data()) {
    std::uint32_t words = 0;
    for (const Trie::Node& node : trie.Nodes()) {
        if (node.word != Trie::kNoWord) words = std::max(words, node.word + 1);
    }
    seen_.assign(words, 0);
}

const std::vector<int>& BoardSolver::Neighbours(int cell) { return Table().cells[cell]; }

const std::vector<std::uint32_t>& BoardSolver::Solve(const Board& board) {
    for (int cell = 0; cell < 16; ++cell)
        cellBits_[cell] = board[cell] < 64 ? std::uint64_t{1} << board[cell] : 0;
    found_.clear();
    // A new stamp makes all words unseen without clearing the array. Zero is the initial fill, so
    // it can't serve as a stamp.
    if (++stamp_ == 0) {  // wrapped: forget every old stamp
        std::fill(seen_.begin(), seen_.end(), 0);
        stamp_ = 1;
    }
    for (int cell = 0; cell < 16; ++cell) {
        if (board[cell] >= 64) continue;
        std::uint32_t node = trie_.Child(0, board[cell]);
        // Node 0 is the root, so a child of 0 means that no word starts with this letter.
        if (node != 0) Search(cell, node, 1u << cell);
    }
    std::sort(found_.begin(), found_.end());
    return found_;
}

void BoardSolver::Search(int cell, std::uint32_t node, std::uint32_t used) {
    const Trie::Node& here = nodes_[node];
    if (here.word != Trie::kNoWord && seen_[here.word] != stamp_) {
        seen_[here.word] = stamp_;
        found_.push_back(here.word);
    }
    const std::uint64_t letters = here.letters;
    if (letters == 0) return;
    std::uint32_t candidates = Table().masks[cell] & ~used;
    while (candidates != 0) {
        int next = __builtin_ctz(candidates);
        // Clears the lowest set bit, the cell just taken.
        candidates &= candidates - 1;
        std::uint64_t bit = cellBits_[next];
        if (!(letters & bit)) continue;
        // Children are stored side by side in letter order, so a child's offset is the number of
        // set bits below its letter. With letters 0b10110 and letter 4, bits 1 and 2 lie below,
        // giving firstChild + 2.
        std::uint32_t child =
            here.firstChild + static_cast<std::uint32_t>(__builtin_popcountll(letters & (bit - 1)));
        Search(next, child, used | (1u << next));
    }
}

}  // namespace LevelGen
